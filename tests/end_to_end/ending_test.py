#!/usr/bin/env python3
"""The real editor ended from outside, in a real X server (Xvfb): the work is kept however it ends.

Each case starts the editor on the demo mission, paints a cell, and then ends it another way than Esc:
SIGTERM, SIGHUP or SIGINT (status 0, as Esc; also in the load prompt, and two signals together as a
logout sends them), the window killed as xkill does (`xdotool windowkill`,
the X server closes the connection), the window destroyed by another client, and the X server itself
killed (a non-zero status and a line on standard error). In every case the process is gone within the
time limit of the signal or the kill, and recovery/ holds a copy of the mission with the painted cell
and nothing else changed. Without a change no copy is written. The X server kill is repeated (twenty
times by default), as a lost connection once made the editor hang at exit in some runs.

usage: ending_test.py EDITOR DATAKIT REFERENCE [SECONDS [SERVER_KILLS]]
SECONDS (default 1) bounds the time from the signal or the kill to the end of the process; the
sanitizer build's leak scan at exit needs more.
"""
import ctypes
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from real_window_test import (CELL, POINTER_TO_CELL, Failure, Session, XServer, check,  # noqa: E402
                              make_workspace, read_bytes, read_pointer, stop)

DISPLAY_LOST = 1  # the editor's status when its display is gone


def paint(session):
    """The demo's cell CELL painted with block 11, as the painting end-to-end test does."""
    session.key("s", "block 10 selected")
    session.key("x", "block 11 selected")
    session.move_pointer(*POINTER_TO_CELL)
    session.click("the cell painted")


def destroy_window(x, wid):
    """Another client destroys the editor's window, as a window manager may."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(x.display.encode())
    check(display, "cannot open the display to destroy the window")
    xlib.XDestroyWindow(display, int(wid))
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)


def recovery_copies(folder):
    return sorted(glob.glob(os.path.join(folder, "recovery", "*.map")))


def check_copy(folder, painted):
    """recovery/ holds one copy: the demo with CELL painted, or nothing at all without a change."""
    copies = recovery_copies(folder)
    if not painted:
        check(not copies, f"no change, yet a recovery copy: {copies}")
        return
    check(len(copies) == 1, f"{len(copies)} recovery copies instead of one: {copies}")
    base = copies[0][:-len(".map")]
    check(os.path.basename(base).startswith("DEMO-"), f"the copy {base} is not named after the demo")
    demo = read_bytes(folder, "DEMO.map")
    with open(copies[0], "rb") as file:
        copy = file.read()
    check(len(copy) == len(demo), f"the copy's map has {len(copy)} bytes, the demo's {len(demo)}")
    x_size = int.from_bytes(demo[26:30], "little", signed=True)
    cell = 38 + 2 * (CELL[1] * x_size + CELL[0])
    differing = [i for i in range(len(demo)) if demo[i] != copy[i]]
    check(differing and set(differing) <= {cell, cell + 1}, f"bytes {differing[:10]} of the copy's map differ")
    check(int.from_bytes(copy[cell:cell + 2], "little") == 11, f"the copy's cell {CELL} is not block 11")
    for extension in (".inf", ".mis"):
        with open(base + extension, "rb") as file:
            check(file.read() == read_bytes(folder, "DEMO" + extension), f"the copy's {extension} file differs")


def end_session(x, editor, folder, pointer, end, expected_status, seconds, painted=True, said=None):
    """Starts on the demo, paints (or not), ends the editor with end(x, session), and checks how it went;
    gives the time from the end's last step to the end of the process."""
    with Session(x, editor, folder, pointer, "DEMO") as session:
        if painted:
            paint(session)
        ended = end(x, session)
        try:
            session.process.wait(timeout=max(seconds, 10))
        except subprocess.TimeoutExpired:
            raise Failure("the editor did not end (it hangs)")
        took = time.monotonic() - ended
        status, err = stop(session.process)
    check(took <= seconds, f"the editor took {took:.2f} s to end, more than {seconds} s")
    check(status == expected_status, f"status {status} instead of {expected_status}: {err}")
    if said:
        check(said in err, f"standard error does not say {said!r}: {err!r}")
    check_copy(folder, painted)
    return took


# Each way to end gives the moment just before its last step, from which the time to the end counts.


def signal_end(number):
    def end(x, session):
        started = time.monotonic()
        session.process.send_signal(number)
        return started
    return end


def signal_in_load_prompt(x, session):
    session.key("F11", "the load prompt")
    started = time.monotonic()
    session.process.send_signal(signal.SIGTERM)
    return started


def logout(x, session):
    """A session's end sends a terminate and a hang-up together."""
    started = time.monotonic()
    session.process.send_signal(signal.SIGTERM)
    session.process.send_signal(signal.SIGHUP)
    return started


def window_kill(x, session):
    started = time.monotonic()
    x.xdotool("windowkill", session.wid)
    return started


def window_destroyed(x, session):
    started = time.monotonic()
    destroy_window(x, session.wid)
    return started


def server_kill(x, session):
    started = time.monotonic()
    x.process.kill()
    return started


GONE = "qarn-editor: the display is gone"


def main():
    if len(sys.argv) not in (4, 5, 6):
        print(__doc__, file=sys.stderr)
        return 2
    editor, datakit, reference = (os.path.abspath(a) for a in sys.argv[1:4])
    seconds = float(sys.argv[4]) if len(sys.argv) >= 5 else 1.0
    server_kills = int(sys.argv[5]) if len(sys.argv) == 6 else 20
    for tool in ("Xvfb", "xdotool", "xwd"):
        if shutil.which(tool) is None:
            print(f"FAILED: {tool} is not installed (./test.sh installs it)", file=sys.stderr)
            return 1
    passed = failed = 0
    times = []
    with tempfile.TemporaryDirectory(prefix="qarn-ending-") as scratch:
        subprocess.run([reference, scratch], check=True, timeout=60)
        pointer = read_pointer(os.path.join(scratch, "pointer.txt"))
        counter = iter(range(10000))

        def workspace():
            return make_workspace(datakit, scratch, f"run{next(counter)}")

        def case(end, status, painted=True, said=None):
            def run():
                with XServer() as x:
                    times.append(end_session(x, editor, workspace(), pointer, end, status, seconds, painted, said))
            return run

        tests = [
            (f"{name} after a painted cell: status 0 and a copy with the cell",
             case(signal_end(number), 0, said=f"qarn-editor: {name}: quitting as Esc does"))
            for name, number in (("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP), ("SIGINT", signal.SIGINT))
        ]
        tests += [
            ("SIGTERM while the load prompt is open: status 0 and a copy with the cell",
             case(signal_in_load_prompt, 0, said="qarn-editor: SIGTERM: quitting as Esc does")),
            ("SIGTERM and SIGHUP at once, as a logout sends them: status 0 and a copy with the cell",
             case(logout, 0, said=": quitting as Esc does")),  # the system may hand over either first
            ("SIGTERM without a change: status 0 and no copy", case(signal_end(signal.SIGTERM), 0, painted=False)),
            ("the window killed (xdotool windowkill): a copy, a non-zero status and the reason",
             case(window_kill, DISPLAY_LOST, said=GONE)),
            ("the window destroyed by another client: a copy, a non-zero status and the reason",
             case(window_destroyed, DISPLAY_LOST, said=GONE)),
            ("the X server killed without a change: no copy", case(server_kill, DISPLAY_LOST, painted=False, said=GONE)),
        ]
        tests += [(f"the X server killed after a painted cell, run {i + 1} of {server_kills}: a copy, no hang",
                   case(server_kill, DISPLAY_LOST, said=GONE)) for i in range(server_kills)]
        for name, run in tests:
            try:
                run()
                passed += 1
                print(f"ok: {name} ({times[-1]:.3f} s to end)")
            except (Failure, subprocess.SubprocessError, OSError) as error:
                failed += 1
                print(f"FAILED: {name}: {error}")
    if times:
        print(f"time from the signal or kill to the end: {min(times):.3f} s to {max(times):.3f} s")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
