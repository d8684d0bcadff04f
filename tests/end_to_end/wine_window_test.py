#!/usr/bin/env python3
"""The Windows editor (qarn-editor.exe) under Wine in Xvfb, driven from outside with xdotool.

A workspace made by qarn-datakit.exe must equal the Linux datakit's. On the demo: paint a cell,
Ctrl+Z, paint again, save under a new name, Esc: the four saved files must be byte for byte what
the Linux editor saves for the same keys. F10's help page must be on the screen exactly as the
editor's own drawing code renders it on each of the three paths: the GDI window (qarn.cfg flag
0x100), the DirectDraw window, and full screen through DirectDraw in a Wine virtual desktop after
Alt+Enter. On the bare Xvfb screen, which has no 8-bit mode, full screen falls back and the editor
still works. A logout (wineboot --end-session) keeps the painted cell in a recovery copy.
Only Python's standard library; Wine, Xvfb, xdotool and xwd do the rest.

usage: wine_window_test.py EDITOR_EXE DATAKIT_EXE LINUX_EDITOR LINUX_DATAKIT REFERENCE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import real_window_test as rw  # noqa: E402
from real_window_test import (CELL, POINTER_TO_CELL, SCALE, TITLE, Failure, Session, XServer, check,  # noqa: E402
                              picture_differences, read_bytes, read_pointer, read_ppm, stop, wait_for)
from ending_test import check_copy, paint  # noqa: E402

MISSION_FILES = ("MAP", "BLK", "INF", "MIS")
NEW_NAME = "WINE"
GDI_WINDOW = 0x100  # the display option that draws the window through GDI


class Wine:
    """One Wine prefix for the whole run (its set-up takes half a minute); programs run in it."""

    def __init__(self, folder):
        self.prefix = os.path.join(folder, "prefix")

    def env(self, base):
        return dict(base, WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")

    def boot(self, x):
        subprocess.run(["wineboot", "-i"], env=self.env(x.env()), check=True, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env(x.env()), timeout=120)

    def run(self, x, *command, cwd=None):
        return subprocess.run(["wine", *command], env=self.env(x.env()), cwd=cwd, check=True, timeout=120,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def write_config(folder, flags, full_screen):
    with open(os.path.join(folder, "qarn.cfg"), "wb") as file:
        for value in (0, flags, full_screen):
            file.write(value.to_bytes(4, "little"))


def config_flags(folder):
    with open(os.path.join(folder, "qarn.cfg"), "rb") as file:
        return int.from_bytes(file.read()[4:8], "little")


def folder_files(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as file:
                found[os.path.relpath(path, folder)] = file.read()
    return found


def use_wine(wine, prefix_command=()):
    """The sessions of real_window_test start the editor through Wine (in a virtual desktop when
    prefix_command names one)."""
    def start(editor, folder, env, *args):
        return subprocess.Popen(["wine", *prefix_command, editor, *args], cwd=folder, env=wine.env(env),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    rw.start_editor = start


def edit_and_save(session):
    """Paint, undo, paint again, save under NEW_NAME, Esc."""
    paint(session)
    session.key("ctrl+z", "the paint undone")
    session.click("the cell painted again")
    session.save_as("DEMO", NEW_NAME)
    session.quit()


def test_same_files_as_linux(x, wine, windows_folder, linux_editor, linux_folder, pointer):
    with Session(x, EDITOR, windows_folder, pointer, "DEMO") as session:
        edit_and_save(session)
    rw.start_editor = LINUX_START
    try:
        with Session(x, linux_editor, linux_folder, pointer, "DEMO") as session:
            edit_and_save(session)
    finally:
        use_wine(wine)
    for extension in MISSION_FILES:
        name = f"{NEW_NAME}.{extension.lower()}"
        windows = read_bytes(windows_folder, name) if os.path.exists(
            os.path.join(windows_folder, "missions", name)) else read_bytes(windows_folder, f"{NEW_NAME}.{extension}")
        linux_name = name if os.path.exists(os.path.join(linux_folder, "missions", name)) else f"{NEW_NAME}.{extension}"
        check(windows == read_bytes(linux_folder, linux_name), f"{name} differs from the Linux editor's")
    check(read_bytes(windows_folder, f"{NEW_NAME}.map") != read_bytes(windows_folder, "DEMO.map"),
          "the saved map lacks the painted cell")


def help_page_shown(x, session, reference, origin):
    session.key("F10", "the help page")
    wait_for("the map editor's help page as the editor's own code draws it",
             lambda: picture_differences(x.screenshot(), origin, reference) == 0, 10)
    session.key("space", "the help page gone")


def test_window_path(x, folder, pointer, reference, flags):
    write_config(folder, flags, 0)
    with Session(x, EDITOR, folder, pointer, "DEMO") as session:
        help_page_shown(x, session, reference, session.client)
        session.quit()


class DesktopSession(Session):
    """A session in a Wine virtual desktop of 1024 x 768: the editor's window lies inside the desktop's
    X window, so keys go to the desktop and pictures are found inside it."""

    def __enter__(self):
        x = self.x
        self.process = rw.start_editor(self.editor, self.folder, x.env(), self.mission)
        try:
            self.wid = x.xdotool("search", "--sync", "--onlyvisible", "--name", "Wine desktop",
                                 timeout=30).split()[0]
            x.xdotool("windowfocus", "--sync", self.wid)
            self.client = (0, 0)
            self.pointer_at = (160, 100)
            # The picture shows once the editor has its mode; focus then reaches the editor.
            wait_for("the editor's picture in the desktop", lambda: self.desktop_origin() is not None, 30)
        except BaseException:
            stop(self.process)
            raise
        return self

    def desktop_origin(self):
        try:
            (left, top), size = rw.window_client(self.x, self.wid)
        except (ValueError, KeyError):
            return None
        self.desktop = (left, top, size)
        return left, top

    def quit(self):
        self.x.xdotool("key", "--window", self.wid, "Escape")
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("Esc did not end the editor")
        status, err = stop(self.process)
        check(status == 0, f"Esc ended the editor with status {status}: {err}")


def test_full_screen_in_desktop(x, wine, folder, pointer, reference):
    """Started in a window, Alt+Enter goes full screen in the desktop's 640 x 480 mode of 8 bits, the
    picture doubled and centred (40 rows above and below); the help page is there pixel for pixel."""
    write_config(folder, config_flags(folder), 0)
    use_wine(wine, ("explorer", "/desktop=q,1024x768"))
    try:
        with DesktopSession(x, EDITOR, folder, pointer, "DEMO") as session:
            time.sleep(2)
            session.key("alt+Return", "full screen")
            left, top = session.desktop_origin()
            mode_origin = (left, top + (480 - 200 * SCALE) // 2)
            help_page_shown(x, session, reference, mode_origin)
            session.quit()
    finally:
        use_wine(wine)


def test_full_screen_falls_back(x, folder, pointer, reference):
    """Asked for full screen on the bare Xvfb screen, which offers no 8-bit mode: the editor comes up
    all the same and works."""
    write_config(folder, config_flags(folder), 1)
    with Session(x, EDITOR, folder, pointer, "DEMO") as session:
        help_page_shown(x, session, reference, session.client)
        session.quit()


def test_logout_keeps_work(x, wine, folder, pointer):
    with Session(x, EDITOR, folder, pointer, "DEMO") as session:
        paint(session)
        subprocess.run(["wineboot", "--end-session"], env=wine.env(x.env()), timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            session.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("the editor did not end at the logout")
    check_copy(folder, True)


def main():
    global EDITOR, LINUX_START
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    editor, datakit, linux_editor, linux_datakit, reference = (os.path.abspath(a) for a in sys.argv[1:6])
    for tool in ("wine", "wineboot", "wineserver", "Xvfb", "xdotool", "xwd"):
        if shutil.which(tool) is None:
            print(f"FAILED: {tool} is not installed (./test.sh installs it)", file=sys.stderr)
            return 1
    EDITOR = editor
    LINUX_START = rw.start_editor
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="qarn-wine-") as scratch:
        subprocess.run([reference, scratch], check=True, timeout=60)
        help_page = read_ppm(os.path.join(scratch, "help.ppm"))
        pointer = read_pointer(os.path.join(scratch, "pointer.txt"))
        wine = Wine(scratch)
        with XServer() as x:
            wine.boot(x)
            use_wine(wine)

            def workspace(name):
                folder = os.path.join(scratch, name)
                wine.run(x, datakit, name, cwd=scratch)
                return folder

            def linux_workspace(name):
                return rw.make_workspace(linux_datakit, scratch, name)

            def same_workspace():
                check(folder_files(workspace("kit-windows")) == folder_files(linux_workspace("kit-linux")),
                      "qarn-datakit.exe wrote other files than the Linux datakit")

            tests = [
                ("qarn-datakit.exe writes the same workspace as the Linux datakit", same_workspace),
                ("paint, Ctrl+Z, paint, save under a new name: the four files are the Linux editor's",
                 lambda: test_same_files_as_linux(x, wine, workspace("files"), linux_editor,
                                                  linux_workspace("files-linux"), pointer)),
                ("the help page through the DirectDraw window",
                 lambda: test_window_path(x, workspace("direct"), pointer, help_page,
                                          config_flags(os.path.join(scratch, "direct")))),
                ("the help page through the GDI window",
                 lambda: test_window_path(x, workspace("gdi"), pointer, help_page,
                                          config_flags(os.path.join(scratch, "gdi")) | GDI_WINDOW)),
                ("full screen on the bare screen falls back and works",
                 lambda: test_full_screen_falls_back(x, workspace("fallback"), pointer, help_page)),
                ("Alt+Enter to full screen through DirectDraw in a virtual desktop: the help page",
                 lambda: test_full_screen_in_desktop(x, wine, workspace("desktop"), pointer, help_page)),
                ("a logout keeps the work in a recovery copy",
                 lambda: test_logout_keeps_work(x, wine, workspace("logout"), pointer)),
            ]
            only = os.environ.get("QARN_WINE_ONLY")
            for name, run in tests:
                if only and only not in name:
                    continue
                try:
                    run()
                    passed += 1
                    print(f"ok: {name}", flush=True)
                except (Failure, subprocess.SubprocessError, OSError) as error:
                    failed += 1
                    print(f"FAILED: {name}: {error}", flush=True)
            subprocess.run(["wineserver", "-k"], env=wine.env(x.env()), timeout=60)
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
