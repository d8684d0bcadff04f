#!/usr/bin/env python3
"""The editor started again and again under twm on a loaded machine: no start may end by itself.

twm reparents a window into a frame of its own and destroys that frame when the window is withdrawn,
which the editor's display set-up does while it places its window; SDL may then ask the X server about
the frame just destroyed, and the server refuses. Each start runs the editor on the demo mission in one
Xvfb with twm, beside CPU burners that keep the machine busy, lets it run for a few seconds, checks that
it still runs and ends it with SIGTERM (status 0, as Esc). Counts the starts that ended by themselves,
and the starts that met a refused request and went on.

Not part of the test suite: 200 starts take about a quarter of an hour.

usage: startup_loop.py EDITOR DATAKIT [STARTS [BURNERS [SECONDS]]]
STARTS defaults to 200, BURNERS (busy processes beside the editor) to 2, SECONDS (each start's run) to 3.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from real_window_test import TITLE, Failure, XServer, make_workspace, start_editor, stop  # noqa: E402

REFUSED = "the X server refused request"


def one_start(x, editor, folder, seconds):
    """Gives None when the editor ran until it was ended, else what went wrong; and what it said."""
    process = start_editor(editor, folder, x.env(), "DEMO")
    started = time.monotonic()
    try:
        try:
            x.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}", timeout=15)
        except subprocess.TimeoutExpired:
            pass  # judged below: a start that ended has its status
        while time.monotonic() - started < seconds and process.poll() is None:
            time.sleep(0.05)
        if process.poll() is not None:
            status, err = stop(process)
            return f"ended by itself after {time.monotonic() - started:.1f} s with status {status}", err
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            status, err = stop(process)
            return "did not end on SIGTERM", err
        status, err = stop(process)
        return (None if status == 0 else f"SIGTERM gave status {status}"), err
    finally:
        stop(process)


def main():
    if not 3 <= len(sys.argv) <= 6:
        print(__doc__, file=sys.stderr)
        return 2
    editor, datakit = (os.path.abspath(a) for a in sys.argv[1:3])
    starts = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    burner_count = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 3.0
    burners = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(burner_count)]
    ended = refused = 0
    began = time.monotonic()
    try:
        with tempfile.TemporaryDirectory(prefix="qarn-starts-") as scratch, XServer("twm") as x:
            folder = make_workspace(datakit, scratch, "starts")
            for number in range(1, starts + 1):
                failure, err = one_start(x, editor, folder, seconds)
                if REFUSED in err:
                    refused += failure is None
                    said = next(line for line in err.splitlines() if REFUSED in line)
                    print(f"start {number}: {'ended' if failure else 'went on'} after: {said}", flush=True)
                if failure:
                    ended += 1
                    print(f"start {number}: {failure}: {err.strip()}", flush=True)
                elif number % 20 == 0:
                    print(f"{number} starts, {ended} ended by themselves, {refused} met a refused request and went on",
                          flush=True)
    except (Failure, OSError, subprocess.SubprocessError) as error:
        print(f"FAILED: {error}")
        return 1
    finally:
        for burner in burners:
            burner.kill()
            burner.wait()
    print(f"{starts} starts under twm beside {burner_count} CPU burners in {time.monotonic() - began:.0f} s: "
          f"{ended} ended by themselves; {refused} met a refused request and went on")
    return 0 if ended == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
