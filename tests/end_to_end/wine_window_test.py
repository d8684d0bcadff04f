#!/usr/bin/env python3
"""The Windows editor (qarn-editor.exe) under Wine in Xvfb, driven from outside with xdotool.

A workspace made by qarn-datakit.exe must equal the Linux datakit's. On the demo: paint a cell,
Ctrl+Z, paint again, save under a new name, Esc: the four saved files must be byte for byte what
the Linux editor saves for the same keys. F10's help page must be on the screen exactly as the
editor's own drawing code renders it on each of the three paths: the GDI window (qarn.cfg flag
0x100), the DirectDraw window, and full screen through DirectDraw in a Wine virtual desktop after
Alt+Enter. On the bare Xvfb screen, which has no 8-bit mode, full screen falls back and the editor
still works. A logout (wineboot --end-session) keeps the painted cell in a recovery copy. Started
with no console, the editor's messages land in qarn-editor.log.
Only Python's standard library; Wine, Xvfb, xdotool and xwd do the rest.

usage: wine_window_test.py EDITOR_EXE DATAKIT_EXE LINUX_EDITOR LINUX_DATAKIT REFERENCE
WINEPREFIX, when it names a prefix made already, is used instead of a new one.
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
        # A prefix made before (CTest's, for every Windows test of the run) is used as it is.
        given = os.environ.get("WINEPREFIX")
        self.made = bool(given) and os.path.isfile(os.path.join(given, "system.reg"))
        self.prefix = given if self.made else os.path.join(folder, "prefix")

    def env(self, base):
        return dict(base, WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")

    def boot(self, x):
        if self.made:
            self.end_all(x)
            return
        subprocess.run(["wineboot", "-i"], env=self.env(x.env()), check=True, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env(x.env()), timeout=120)

    def end_all(self, x):
        """Ends every program of the prefix: a desktop outlives the program started in it."""
        subprocess.run(["wineserver", "-k"], env=self.env(x.env()), timeout=60)
        subprocess.run(["wineserver", "-w"], env=self.env(x.env()), timeout=60)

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


class DesktopProcess(subprocess.Popen):
    """A program started in a Wine desktop: the desktop outlives it and would hold pipes open, so its
    output is not read."""

    def communicate(self, input=None, timeout=None):
        self.wait(timeout)
        return b"", b""


def use_wine(wine, prefix_command=()):
    """The sessions of real_window_test start the editor through Wine (in a virtual desktop when
    prefix_command names one)."""
    def start(editor, folder, env, *args):
        if prefix_command:
            return DesktopProcess(["wine", *prefix_command, editor, *args], cwd=folder, env=wine.env(env),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        return subprocess.Popen(["wine", editor, *args], cwd=folder, env=wine.env(env),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    rw.start_editor = start


def settled_client(x, wid):
    """Wine maps the window as soon as it is shown, before the display set-up's size may have reached
    the X server: the client area once it has the doubled picture's size (or whatever it has after a
    while, for the session to report)."""
    try:
        return wait_for("the window at the doubled picture's size",
                        lambda: (lambda found: found if found[1] == (320 * SCALE, 200 * SCALE) else None)(
                            LINUX_WINDOW_CLIENT(x, wid)), 10)
    except Failure:
        return LINUX_WINDOW_CLIENT(x, wid)


def edit_and_save(session):
    """Paint, undo, paint again, save under NEW_NAME, Esc."""
    paint(session)
    session.key("ctrl+z", "the paint undone")
    session.click("the cell painted again")
    session.save_as("DEMO", NEW_NAME)
    session.quit()


def test_same_files_as_linux(x, wine, windows_folder, linux_editor, linux_folder, pointer):
    write_config(windows_folder, config_flags(windows_folder) | GDI_WINDOW, 0)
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
    try:
        wait_for("the map editor's help page as the editor's own code draws it",
                 lambda: picture_differences(x.screenshot(), origin, reference) == 0, 10)
    except Failure:
        image = x.screenshot()
        raise Failure(f"the help page at {origin} differs in {picture_differences(image, origin, reference)} pixels"
                      f" (window at {rw.window_client(x, session.wid)})")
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
            self.pointer_at = (160, 100)
            wait_for("the desktop's place", lambda: self.desktop_origin() is not None, 30)
            self.client = wait_for("the editor's window in the desktop", self.editor_client, 30)
        except BaseException:
            stop(self.process)
            raise
        return self

    def desktop_origin(self):
        try:
            (left, top), size = LINUX_WINDOW_CLIENT(self.x, self.wid)
        except (ValueError, KeyError):
            return None
        self.desktop = (left, top, size)
        return left, top

    def editor_client(self):
        """The editor's client area in a window of the desktop, whose frame Wine draws: as wide on the
        left as on the right and the bottom, the caption above. None until the window has its size."""
        found = self.x.xdotool("search", "--onlyvisible", "--name", f"^{TITLE}").split()
        if not found:
            return None
        (left, top), (width, height) = LINUX_WINDOW_CLIENT(self.x, found[0])
        border = (width - 320 * SCALE) // 2
        if border < 0 or height < 200 * SCALE + border:
            return None
        return left + border, top + height - border - 200 * SCALE

    def desktop_mode(self):
        """The desktop's place and size once it has left its 1024 x 768 for a display mode."""
        left, top, size = self.desktop
        return (left, top, size) if size != (1024, 768) else None

    def quit(self):
        self.x.xdotool("keydown", "Escape")
        time.sleep(0.1)
        self.x.xdotool("keyup", "Escape")
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("Esc did not end the editor")
        status, err = stop(self.process)
        check(status == 0, f"Esc ended the editor with status {status}: {err}")


def test_direct_window_in_desktop(x, wine, folder, pointer, reference):
    """The DirectDraw window, in a Wine desktop (on the bare Xvfb screen Wine hands the keys of a
    window drawn through DirectDraw to no window)."""
    write_config(folder, config_flags(folder), 0)
    use_wine(wine, ("explorer", "/desktop=q,1024x768"))
    try:
        with DesktopSession(x, EDITOR, folder, pointer, "DEMO") as session:
            wait_for("the pointer at the centre of the picture",
                     lambda: rw.pointer_shown_at(x.screenshot(), session.client, pointer, 160, 100), 10)
            help_page_shown(x, session, reference, session.client)
            session.quit()
    finally:
        wine.end_all(x)
        use_wine(wine)


def test_full_screen_in_desktop(x, wine, folder, pointer, reference):
    """Started in a window, Alt+Enter goes full screen in a display mode of 8 bits, which the desktop
    takes on, the picture doubled in its middle; the help page is there pixel for pixel."""
    write_config(folder, config_flags(folder), 0)
    use_wine(wine, ("explorer", "/desktop=q,1024x768"))
    try:
        with DesktopSession(x, EDITOR, folder, pointer, "DEMO") as session:
            time.sleep(2)
            session.key("alt+Return", "full screen")
            # The desktop takes the display mode's size; the picture lies in its middle.
            left, top, (width, height) = wait_for(
                "the desktop in the display mode", lambda: session.desktop_origin() and session.desktop_mode(), 10)
            mode_origin = (left + (width - 320 * SCALE) // 2, top + (height - 200 * SCALE) // 2)
            help_page_shown(x, session, reference, mode_origin)
            session.quit()
    finally:
        wine.end_all(x)
        use_wine(wine)


def test_full_screen_falls_back(x, wine, folder):
    """Asked for full screen on the bare Xvfb screen, which offers no 8-bit mode: the editor comes up
    all the same and shows the demo, and stays up."""
    write_config(folder, config_flags(folder), 1)
    process = rw.start_editor(EDITOR, folder, x.env(), "DEMO")
    try:
        x.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}", timeout=30)

        def coloured():
            image = x.screenshot()
            return len({image.rgb(px, py) for px in range(0, image.width, 16) for py in range(0, image.height, 16)}) > 8

        wait_for("the demo on the screen", coloured, 15)
        time.sleep(2)
        check(process.poll() is None, f"the editor ended: {stop(process)}")
    finally:
        stop_quietly(process)
        wine.end_all(x)


def stop_quietly(process):
    if process.poll() is None:
        process.kill()
    process.wait(timeout=10)


def test_logout_keeps_work(x, wine, folder, pointer):
    write_config(folder, config_flags(folder) | GDI_WINDOW, 0)
    with Session(x, EDITOR, folder, pointer, "DEMO") as session:
        paint(session)
        subprocess.run(["wineboot", "--end-session"], env=wine.env(x.env()), timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            session.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("the editor did not end at the logout")
    check_copy(folder, True)


def log_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def test_log_without_console(x, wine, folder):
    """Started with no console and no standard error (by "start" in a batch file, as Start demo.bat
    does), the editor writes its messages to qarn-editor.log in its folder."""
    shutil.copy(EDITOR, os.path.join(folder, "qarn-editor.exe"))
    with open(os.path.join(folder, "log.bat"), "wb") as file:
        file.write(b'@echo off\r\nstart "" qarn-editor.exe "A?B"\r\n')
    subprocess.run(["wine", "cmd", "/c", "log.bat"], env=wine.env(x.env()), cwd=folder, timeout=60,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    log = os.path.join(folder, "qarn-editor.log")
    try:
        wait_for("the refused name in qarn-editor.log",
                 lambda: os.path.isfile(log) and b'"A?B" is not a mission name' in log_bytes(log), 30)
    finally:
        wine.end_all(x)


def main():
    global EDITOR, LINUX_START, LINUX_WINDOW_CLIENT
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
    LINUX_WINDOW_CLIENT = rw.window_client
    rw.window_client = settled_client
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
                 lambda: test_direct_window_in_desktop(x, wine, workspace("direct"), pointer, help_page)),
                ("the help page through the GDI window",
                 lambda: test_window_path(x, workspace("gdi"), pointer, help_page,
                                          config_flags(os.path.join(scratch, "gdi")) | GDI_WINDOW)),
                ("a logout keeps the work in a recovery copy",
                 lambda: test_logout_keeps_work(x, wine, workspace("logout"), pointer)),
                ("started without a console, the messages go to qarn-editor.log",
                 lambda: test_log_without_console(x, wine, workspace("log"))),
                ("full screen on the bare screen falls back and works",
                 lambda: test_full_screen_falls_back(x, wine, workspace("fallback"))),
                ("Alt+Enter to full screen through DirectDraw in a virtual desktop: the help page",
                 lambda: test_full_screen_in_desktop(x, wine, workspace("desktop"), pointer, help_page)),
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
