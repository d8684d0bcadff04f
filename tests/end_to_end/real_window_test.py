#!/usr/bin/env python3
"""The real editor in a real X server (Xvfb), driven from outside with xdotool.

Checks that the picture reaches the window with the pointer at the centre, that relative mouse
motion moves the pointer by its raw distance, that F10 shows the map editor's help page exactly as
the editor's own drawing code renders it, that a key dismisses it, that Esc ends the process with
status 0 within a second, and that start-up failures end with status 666 and say why on standard
error. Then four editing sessions on the demo mission, the first three saved under a new name with F12: a cell
painted in the map editor must be the only change in the saved map; an actor placed, a parameter
changed and a briefing line typed must be in the saved mission file and nothing else must change; a
closet placed and named with N, LAB, Enter must be saved with the name LAB. A fourth paints, undoes it
with Ctrl+Z and saves over the demo: the map must be the demo's again, and the window's title must say
"QARN Editor - DEMO *" while the change stands and "QARN Editor - DEMO" after the save. Last, the
picture in a window of another size, stretched over it on both windowed ways, and Alt+Enter under twm,
which refuses full screen: the window must still show the whole picture. On fresh X servers, with twm
and without, the window must be an ordinary top-level window, transient for none, also after Alt+Enter.
Only Python's standard library; Xvfb, xdotool and xwd do the rest.

usage: real_window_test.py EDITOR DATAKIT REFERENCE [ESC_SECONDS]
ESC_SECONDS (default 1) bounds the exit after Esc; the sanitizer build's leak scan at exit needs more.
"""
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time

TITLE = "QARN Editor"
SCALE = 2  # the datakit's default scale mode doubles the 320 x 200 picture
FAILED_STARTUP = 666 % 256  # the editor's 666, as the system keeps the low 8 bits of a status


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, predicate, timeout, interval=0.05):
    """Polls predicate until it gives a true value, which is returned; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


# ---- The X server ----------------------------------------------------------------------------


class XServer:
    """Xvfb on a display number of its own choosing, with a window manager if one is named, killed
    whatever happens."""

    def __init__(self, window_manager=None):
        self.window_manager = window_manager
        self.manager = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            # Auto-repeat off (-r): a key held until the editor shows what it did is one press.
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-noreset", "-nolisten", "tcp",
             "-r"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            ready = select.select([read_end], [], [], max(remaining, 0))[0] if remaining > 0 else []
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                self.__exit__(None, None, None)
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        if self.window_manager:
            # In the C locale: twm finds no font set for a UTF-8 one among the core fonts and gives up.
            self.manager = subprocess.Popen([self.window_manager], env=dict(self.env(), LC_ALL="C"),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1)  # the manager takes over the screen before any window is mapped
            if self.manager.poll() is not None:
                self.__exit__(None, None, None)
                raise Failure(f"{self.window_manager} did not start")
        return self

    def __exit__(self, *exc):
        for process in (self.manager, self.process):
            if process is not None and process.poll() is None:
                process.kill()
            if process is not None:
                process.wait()

    def env(self):
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env["DISPLAY"] = self.display
        return env

    def xdotool(self, *args, timeout=10):
        done = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True, timeout=timeout)
        return done.stdout.strip()

    def hold_key(self, key):
        """Held for a few frames, as a person presses it."""
        self.xdotool("keydown", key)
        time.sleep(0.1)
        self.xdotool("keyup", key)

    def screenshot(self):
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env(), capture_output=True, timeout=10,
                              check=True).stdout
        return XwdImage(data)


class XwdImage:
    """A tiny reader of the X window dump format, enough for a 24-bit TrueColor root window."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        header_size, version, pixmap_format = header[0], header[1], header[2]
        self.width, self.height = header[4], header[5]
        byte_order, bits_per_pixel, self.bytes_per_line = header[7], header[11], header[12]
        self.masks = header[14:17]
        colours = header[19]
        check(version == 7 and pixmap_format == 2 and bits_per_pixel in (24, 32), f"unexpected xwd format {header}")
        self.bytes_per_pixel = bits_per_pixel // 8
        self.little_endian = byte_order == 0
        self.pixels = data[header_size + 12 * colours:]
        self.shifts = [(mask & -mask).bit_length() - 1 for mask in self.masks]

    def rgb(self, x, y):
        offset = y * self.bytes_per_line + x * self.bytes_per_pixel
        value = int.from_bytes(self.pixels[offset:offset + self.bytes_per_pixel],
                               "little" if self.little_endian else "big")
        r, g, b = ((value & mask) >> shift for mask, shift in zip(self.masks, self.shifts))
        return (r << 16) | (g << 8) | b


# ---- What the editor's own code draws -------------------------------------------------------


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    parts = data.split(maxsplit=4)
    check(parts[0] == b"P6", "reference is not a binary PPM")
    width, height = int(parts[1]), int(parts[2])
    body = parts[4]
    return width, height, [(body[i] << 16) | (body[i + 1] << 8) | body[i + 2] for i in range(0, 3 * width * height, 3)]


def read_pointer(path):
    with open(path) as file:
        return [(int(dx), int(dy), int(rgb, 16)) for dx, dy, rgb in (line.split() for line in file if line.strip())]


def pointer_shown_at(image, client, pointer, x, y):
    """Every visible pixel of the pointer, drawn at picture position (x, y), doubled on the screen."""
    left, top = client
    for dx, dy, rgb in pointer:
        sx, sy = left + (x + dx) * SCALE, top + (y + dy) * SCALE
        for ox in range(SCALE):
            for oy in range(SCALE):
                if image.rgb(sx + ox, sy + oy) != rgb:
                    return False
    return True


def picture_differences(image, client, reference):
    width, height, pixels = reference
    left, top = client
    wrong = 0
    for y in range(height):
        for x in range(width):
            if image.rgb(left + x, top + y) != pixels[y * width + x]:
                wrong += 1
    return wrong


# ---- The editor --------------------------------------------------------------------------------


def make_workspace(datakit, parent, name, *options):
    folder = os.path.join(parent, name)
    subprocess.run([datakit, folder, *options], check=True, timeout=60)
    return folder


SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan_suppressions.txt")


def start_editor(editor, folder, env, *args):
    # In the sanitizer build the leak checker runs at exit; the system libraries' own leaks are not ours.
    options = env.get("LSAN_OPTIONS", "")
    env = dict(env, LSAN_OPTIONS=(options + ":" if options else "") + f"suppressions={SUPPRESSIONS}:print_suppressions=0")
    return subprocess.Popen([editor, *args], cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL)


def stop(process):
    """Ends the editor if it still runs; gives its status and standard error (once)."""
    if process.poll() is None:
        process.kill()
    if not hasattr(process, "stderr_text"):
        _, err = process.communicate(timeout=10)
        process.stderr_text = err.decode(errors="replace")
    return process.returncode, process.stderr_text


def window_client(x, wid):
    geometry = dict(line.split("=", 1) for line in x.xdotool("getwindowgeometry", "--shell", wid).splitlines())
    return (int(geometry["X"]), int(geometry["Y"])), (int(geometry["WIDTH"]), int(geometry["HEIGHT"]))


def test_session(x, editor, folder, help_page, pointer, esc_seconds):
    process = start_editor(editor, folder, x.env())
    try:
        wid = x.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}", timeout=15).split()[0]
        x.xdotool("windowfocus", "--sync", wid)
        client, size = window_client(x, wid)
        check(size == (320 * SCALE, 200 * SCALE), f"window client area is {size}, not the doubled picture")

        wait_for("the pointer at the centre of the picture",
                 lambda: pointer_shown_at(x.screenshot(), client, pointer, 160, 100), 10)
        # After a second and a half without events the idle editor leaves out the pumps that would
        # find nothing; the motion and the key below must still come through.
        time.sleep(1.5)

        # Relative motion in screen pixels moves the pointer by as many picture pixels.
        x.xdotool("mousemove_relative", "--", "24", "12")
        wait_for("the pointer to follow the mouse",
                 lambda: pointer_shown_at(x.screenshot(), client, pointer, 184, 112), 10)

        time.sleep(1.5)
        x.hold_key("F10")
        wait_for("the map editor's help page",
                 lambda: picture_differences(x.screenshot(), client, help_page) == 0, 10)

        x.hold_key("space")
        wait_for("the help page to go and the pointer to come back",
                 lambda: (lambda image: picture_differences(image, client, help_page) > 0
                          and pointer_shown_at(image, client, pointer, 184, 112))(x.screenshot()), 10)
        check(process.poll() is None, "the key that dismissed the page ended the editor")

        x.xdotool("keydown", "Escape")
        time.sleep(0.1)
        x.xdotool("keyup", "Escape")
        released = time.monotonic()
        try:
            process.wait(timeout=esc_seconds)
        except subprocess.TimeoutExpired:
            raise Failure(f"Esc did not end the editor within {esc_seconds} s")
        check(time.monotonic() - released <= esc_seconds, f"Esc took longer than {esc_seconds} s")
        status, err = stop(process)
        check(status == 0, f"Esc ended the editor with status {status}: {err}")
    finally:
        stop(process)


# ---- Editing in the real window -------------------------------------------------------------


BLINK_SECONDS = 1.0  # two blink cycles of 32 frames: long enough to see every picture a blinking page shows


def client_bytes(image, client):
    """The window's client area of a screenshot as bytes, for telling pictures apart quickly."""
    left, top = client
    start, width = left * image.bytes_per_pixel, 320 * SCALE * image.bytes_per_pixel
    rows = (image.pixels[(top + y) * image.bytes_per_line + start:][:width] for y in range(200 * SCALE))
    return b"".join(rows)


# xdotool's names of the keys that type what the tests type.
KEY_NAMES = {" ": "space", ".": "period", ",": "comma"}


class Session:
    """The real editor started on a mission and driven one visible step at a time: every key and button
    is held until the picture shows that the editor took it, so a loaded machine neither drops a press
    (a key released within one frame may be) nor, with auto-repeat off, repeats it."""

    def __init__(self, x, editor, folder, pointer, mission):
        self.x, self.editor, self.folder, self.pointer, self.mission = x, editor, folder, pointer, mission

    def __enter__(self):
        x = self.x
        self.process = start_editor(self.editor, self.folder, x.env(), self.mission)
        try:
            wid = x.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}", timeout=15).split()[0]
            self.wid = wid
            x.xdotool("windowfocus", "--sync", wid)
            self.client, size = window_client(x, wid)
            check(size == (320 * SCALE, 200 * SCALE), f"window client area is {size}, not the doubled picture")
            wait_for("the pointer at the centre of the picture",
                     lambda: pointer_shown_at(x.screenshot(), self.client, self.pointer, 160, 100), 10)
            time.sleep(0.3)  # the activation captures the mouse within a few frames
        except BaseException:
            stop(self.process)
            raise
        self.pointer_at = (160, 100)
        return self

    def __exit__(self, *exc):
        stop(self.process)

    def picture(self):
        return client_bytes(self.x.screenshot(), self.client)

    def act(self, what, press, release, blinking):
        """Presses, waits for a picture the screen did not show before, releases. On a blinking page
        the pictures of a whole blink cycle count as before."""
        before = {self.picture()}
        deadline = time.monotonic() + (BLINK_SECONDS if blinking else 0)
        while time.monotonic() < deadline:
            before.add(self.picture())
        press()
        try:
            wait_for(what, lambda: self.picture() not in before, 10)
        finally:
            release()
        check(self.process.poll() is None, f"the editor ended while {what}")

    def key(self, name, what, blinking=False):
        self.act(what, lambda: self.x.xdotool("keydown", name), lambda: self.x.xdotool("keyup", name), blinking)

    def key_until_steady(self, name, what):
        """Holds a key that ends a blinking page until the picture stays the same for a whole blink
        cycle, then lets it go."""
        def steady():
            first, deadline = self.picture(), time.monotonic() + BLINK_SECONDS
            while time.monotonic() < deadline:
                if self.picture() != first:
                    return False
            return True

        self.x.xdotool("keydown", name)
        try:
            wait_for(what, steady, 10, interval=0)
        finally:
            self.x.xdotool("keyup", name)
        check(self.process.poll() is None, f"the editor ended while {what}")

    def type_text(self, text, what, blinking=False):
        for character in text:
            self.key(KEY_NAMES.get(character, character), f"{what}: {character!r}", blinking)

    def click(self, what, button=1):
        self.act(what, lambda: self.x.xdotool("mousedown", str(button)),
                 lambda: self.x.xdotool("mouseup", str(button)), False)

    def title(self):
        return self.x.xdotool("getwindowname", self.wid)

    def wait_for_title(self, title, timeout=10):
        wait_for(f"the title {title!r} (it reads {self.title()!r})", lambda: self.title() == title, timeout)

    def move_pointer(self, dx, dy):
        x, y = self.pointer_at[0] + dx, self.pointer_at[1] + dy
        self.x.xdotool("mousemove_relative", "--", str(dx), str(dy))
        wait_for(f"the pointer at ({x}, {y})",
                 lambda: pointer_shown_at(self.x.screenshot(), self.client, self.pointer, x, y), 10)
        self.pointer_at = (x, y)

    def save_as(self, old_name, new_name, blinking=False):
        """F12, the old name taken back, the new one typed, Enter; then the three files written."""
        self.key("F12", "the save prompt", blinking)
        for _ in old_name:
            self.key("BackSpace", "a character of the old name taken back")
        self.type_text(new_name, "the new name")
        self.key("Return", "the prompt to close")
        base = os.path.join(self.folder, "missions", new_name.upper())
        wait_for(f"{base}.map, .inf and .mis",
                 lambda: all(os.path.exists(base + extension) for extension in (".map", ".inf", ".mis")), 10)

    def quit(self):
        self.x.xdotool("keydown", "Escape")
        time.sleep(0.1)
        self.x.xdotool("keyup", "Escape")
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("Esc did not end the editor")
        status, err = stop(self.process)
        check(status == 0, f"Esc ended the editor with status {status}: {err}")
        recovery = os.path.join(self.folder, "recovery")
        check(not os.path.isdir(recovery) or not os.listdir(recovery), "a saved mission left a recovery copy")


def read_bytes(folder, name):
    with open(os.path.join(folder, "missions", name), "rb") as file:
        return file.read()


# The demo opens with its view at the bottom right corner, (272, 208): the pointer moved 48 pixels left
# of the centre is on cell (24, 19), the carpet of the open-plan office, where no actor stands.
POINTER_TO_CELL = (-48, 0)
CELL = (24, 19)


def test_paint_and_save(x, editor, folder, pointer):
    with Session(x, editor, folder, pointer, "DEMO") as session:
        session.key("s", "block 10 selected")
        session.key("x", "block 11 selected")
        session.move_pointer(*POINTER_TO_CELL)
        session.click("the cell painted")
        session.save_as("DEMO", "painted")
        session.quit()
    demo, saved = read_bytes(folder, "DEMO.map"), read_bytes(folder, "PAINTED.map")
    check(len(saved) == len(demo), f"the saved map has {len(saved)} bytes, the demo's {len(demo)}")
    # Layer 1's cells follow the 26 name bytes and its 12-byte header, row by row, 16 bits each.
    x_size = int.from_bytes(demo[26:30], "little", signed=True)
    cell = 38 + 2 * (CELL[1] * x_size + CELL[0])
    differing = [i for i in range(len(demo)) if demo[i] != saved[i]]
    check(differing and set(differing) <= {cell, cell + 1},
          f"bytes {differing[:10]} of the map differ; only the two at {cell} of cell {CELL} may")
    painted = int.from_bytes(saved[cell:cell + 2], "little")
    check(painted == 11, f"cell {CELL} holds block {painted}, not the selected block 11")
    check(read_bytes(folder, "PAINTED.inf") == read_bytes(folder, "DEMO.inf"), "the block info changed")
    check(read_bytes(folder, "PAINTED.mis") == read_bytes(folder, "DEMO.mis"), "the mission file changed")


def test_paint_undo_save_and_title(x, editor, folder, pointer, layout="us"):
    """Paint, Ctrl+Z, save under the same name: the saved map is the demo's again. The title names the
    mission, marks the change and tells of the save. xdotool presses the key that types z in the
    keyboard layout given, wherever that key sits."""
    demo = read_bytes(folder, "DEMO.map")
    subprocess.run(["setxkbmap", layout], env=x.env(), check=True, timeout=10)
    try:
        paint_undo_save(x, editor, folder, pointer)
    finally:
        subprocess.run(["setxkbmap", "us"], env=x.env(), check=True, timeout=10)
    saved = read_bytes(folder, "DEMO.map")
    check(saved == demo, "the map saved after the undo is not the demo's: "
          f"bytes {[i for i in range(min(len(demo), len(saved))) if demo[i] != saved[i]][:10]} differ")


def paint_undo_save(x, editor, folder, pointer):
    with Session(x, editor, folder, pointer, "DEMO") as session:
        session.wait_for_title(f"{TITLE} - DEMO")  # after the few seconds of "loaded"
        session.key("s", "block 10 selected")
        session.key("x", "block 11 selected")
        session.move_pointer(*POINTER_TO_CELL)
        session.click("the cell painted")
        session.wait_for_title(f"{TITLE} - DEMO *")
        session.key("ctrl+z", "the paint undone")
        session.wait_for_title(f"{TITLE} - DEMO")
        session.key("F12", "the save prompt")
        session.key("Return", "the save under the name offered")
        session.wait_for_title(f"{TITLE} - DEMO - saved")
        session.wait_for_title(f"{TITLE} - DEMO")
        session.quit()


class MissionReader:
    """Reads a mission file field by field: 32-bit little-endian integers and NUL-ended strings."""

    def __init__(self, data):
        self.data, self.pos = data, 0

    def ints(self, count):
        check(self.pos + 4 * count <= len(self.data), f"the mission file ends inside a field at {self.pos}")
        values = [int.from_bytes(self.data[self.pos + 4 * i:self.pos + 4 * i + 4], "little", signed=True)
                  for i in range(count)]
        self.pos += 4 * count
        return values

    def string(self):
        end = self.data.find(b"\0", self.pos)
        check(end >= 0, f"the mission file ends inside a string at {self.pos}")
        text = self.data[self.pos:end].decode("latin-1")
        self.pos = end + 1
        return text


def parse_mission(data):
    """Every field of a mission file: the parameters, the two texts, the per-level values, then the
    stairs, closets, lifts, exact actors and the twelve random location groups, each up to its end."""
    r = MissionReader(data)
    m = {"parameters": r.ints(8)}
    for text in ("briefing", "victory"):
        lines = []
        while not (line := r.string()).startswith("$"):
            lines.append(line)
        m[text] = lines
    m["levels"] = r.ints(1 + 25 * 5)  # the first damaged block, 19 per-level arrays, 6 attack arrays
    m["stairs"] = []
    while (stairs := r.ints(6))[:2] != [0, 0]:
        m["stairs"].append(stairs)
    m["closets"] = []
    while (head := r.ints(3))[:2] != [0, 0]:
        m["closets"].append(head + [r.string()] + r.ints(9))
    m["lifts"] = []
    while (head := r.ints(5))[0] != 0:
        m["lifts"].append(head + r.ints(2 * head[0]))
    m["exact actors"] = []
    while (actor := r.ints(4))[2] != 0:
        m["exact actors"].append(actor)
    m["random locations"] = []
    for _ in range(12):
        group = []
        while (pair := r.ints(2)) != [0, 0]:
            group.append(pair)
        m["random locations"].append(group)
    check(r.pos == len(data), f"{len(data) - r.pos} bytes follow the last random location group")
    return m


def test_objects_parameter_briefing_and_save(x, editor, folder, pointer):
    with Session(x, editor, folder, pointer, "DEMO") as session:
        session.key("F3", "the exact actor editor")
        session.key("x", "actor type 2 selected")
        session.move_pointer(*POINTER_TO_CELL)
        session.click(f"an actor placed on cell {CELL}")
        session.key("F8", "the parameter page")
        # The first value of the page, the start column, blinks while it is selected.
        session.key("x", "the start column one up", blinking=True)
        session.key("F9", "the message editor", blinking=True)
        session.key("Down", "the briefing's second line", blinking=True)
        session.key("Down", "the briefing's third line, which is empty", blinking=True)
        session.type_text("no alarms", "typed into the briefing", blinking=True)
        session.key("Return", "the next line", blinking=True)
        session.save_as("DEMO", "placed", blinking=True)
        session.quit()
    expected = parse_mission(read_bytes(folder, "DEMO.mis"))
    expected["parameters"][0] += 1
    check(expected["briefing"][2] == "", "the demo's third briefing line is no longer empty")
    expected["briefing"][2] = "NO ALARMS"
    expected["exact actors"].append([CELL[0], CELL[1], 2, 0])
    saved = parse_mission(read_bytes(folder, "PLACED.mis"))
    wrong = [f"{field}: {saved[field]} instead of {expected[field]}" for field in expected
             if saved[field] != expected[field]]
    check(not wrong, "the saved mission differs: " + "; ".join(wrong))
    check(read_bytes(folder, "PLACED.map") == read_bytes(folder, "DEMO.map"), "the map changed")
    check(read_bytes(folder, "PLACED.inf") == read_bytes(folder, "DEMO.inf"), "the block info changed")


def test_closet_named(x, editor, folder, pointer):
    """A new closet placed and named through the real host: N starts the name and is not typed into it."""
    with Session(x, editor, folder, pointer, "DEMO") as session:
        session.key("F6", "the closet editor")
        for number in (1, 2, 3):
            session.key("x", f"closet number {number}")
        session.move_pointer(*POINTER_TO_CELL)
        session.click(f"closet 3 placed on cell {CELL}")
        session.key("n", "the name entry, blinking")
        session.type_text("LAB", "typed into the name", blinking=True)
        session.key_until_steady("Return", "the name entry to end and the name to stop blinking")
        session.save_as("DEMO", "named")
        session.quit()
    expected = parse_mission(read_bytes(folder, "DEMO.mis"))
    expected["closets"].append([CELL[0], CELL[1], 0, "LAB"] + [0] * 9)
    saved = parse_mission(read_bytes(folder, "NAMED.mis"))
    check(saved["closets"] == expected["closets"], f"the saved closets are {saved['closets']}")
    wrong = [field for field in expected if saved[field] != expected[field]]
    check(not wrong, f"the saved mission differs in {wrong}")


# ---- Scaling to the window's real size ----------------------------------------------------------


def client_pixels(image, client, size):
    left, top = client
    return [[image.rgb(left + x, top + y) for x in range(size[0])] for y in range(size[1])]


def window_on_screen(x, wid):
    """The window's place and size as the X server has them (xdotool counts twm's frame twice)."""
    info = subprocess.run(["xwininfo", "-id", wid], env=x.env(), capture_output=True, text=True, timeout=10,
                          check=True).stdout
    value = {}
    for line in info.splitlines():
        name, _, number = line.strip().partition(":")
        if name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            value[name] = int(number)
    return ((value["Absolute upper-left X"], value["Absolute upper-left Y"]),
            (value["Width"], value["Height"]))


def start_small_window(x, editor, folder):
    """The editor on the demo in a 320 x 200 window (the datakit's --scale 0): its process, window and the
    picture it shows once the pointer is drawn and the picture stays the same."""
    process = start_editor(editor, folder, x.env(), "DEMO")
    wid = x.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}", timeout=15).split()[0]
    x.xdotool("windowfocus", "--sync", wid)
    time.sleep(0.5)
    client, size = window_on_screen(x, wid)
    check(size == (320, 200), f"the window's client area is {size}, not the 320 x 200 picture")
    return process, wid, settled_picture(x, client, size)


def settled_picture(x, client, size):
    """The window's picture once it stays the same."""
    def settled():
        first = client_pixels(x.screenshot(), client, size)
        time.sleep(0.2)
        return first if first == client_pixels(x.screenshot(), client, size) and any(map(any, first)) else None

    return wait_for("the picture in the window", settled, 10)


def test_full_screen_refused(x, editor, folder):
    """twm ignores the full-screen request: the window keeps the picture's size (SDL believes it has the
    desktop's), and must show the whole picture as it did before, not a corner of one scaled for the
    desktop. The editor's pointer may move on the way (and the cell numbers of the status lines with it),
    so nearly every pixel, not every one, must be the same."""
    process, wid, picture = start_small_window(x, editor, folder)
    try:
        # Edge scrolling off, as the pointer may reach an edge on the way; the title says so.
        x.hold_key("Scroll_Lock")
        picture = settled_picture(x, *window_on_screen(x, wid))
        x.xdotool("keydown", "alt", "keydown", "Return")
        time.sleep(0.1)
        x.xdotool("keyup", "Return", "keyup", "alt")
        time.sleep(1.0)  # the window manager's answer, whatever it is
        client, size = window_on_screen(x, wid)
        check(size == (320, 200), f"twm granted full screen ({size}): this is not the case to test")
        same = [0]

        def whole_picture():
            shown = client_pixels(x.screenshot(), client, size)
            same[0] = sum(a == b for row, wanted in zip(shown, picture) for a, b in zip(row, wanted))
            return same[0] >= 0.97 * 320 * 200

        try:
            wait_for("the whole picture in the window that full screen was refused", whole_picture, 10)
        except Failure as failure:
            raise Failure(f"{failure}: {same[0]} of {320 * 200} pixels as before")
        check(process.poll() is None, "the editor ended on Alt+Enter")
    finally:
        stop(process)


def near(at, shown, extent):
    """The source rows (or columns) a nearest-neighbour stretch of extent over shown may take for
    position at: exactly one at whole ratios, one either side otherwise (rounding differs)."""
    nominal = at * extent // shown
    if shown % extent == 0:
        return (nominal,)
    return tuple(range(max(nominal - 1, 0), min(nominal + 2, extent)))


def stretched_over(pixels, picture, width, height):
    """Every pixel of the client area is the picture's pixel nearest to it: the picture fills the area."""
    picture_height, picture_width = len(picture), len(picture[0])
    columns = [near(px, width, picture_width) for px in range(width)]
    for py in range(height):
        rows = [picture[r] for r in near(py, height, picture_height)]
        shown = pixels[py]
        for px in range(width):
            if not any(shown[px] == row[c] for row in rows for c in columns[px]):
                return False
    return True


def windowed_by_blit(folder):
    """The editor's blit path from the start: qarn.cfg asks for no direct path (0x100), in a window."""
    with open(os.path.join(folder, "qarn.cfg"), "wb") as file:
        file.write(struct.pack("<3I", 0, 0x100, 0))
    return folder


def test_window_stretched_to_its_size(x, editor, folder):
    """A window of another size than the picture shows the picture stretched over its whole client area,
    as a blit to the client rectangle does: no borders, neither whole times nor its proportions kept."""
    process, wid, picture = start_small_window(x, editor, folder)
    try:
        # Resized where it stands: a move would move the editor's pointer (the cursor is held at the
        # picture's centre on the screen) and so change the picture.
        for width, height in ((640, 480), (500, 300)):  # the window stays on the 1024 x 768 screen
            x.xdotool("windowsize", "--sync", wid, str(width), str(height))

            def shown():
                image = x.screenshot()
                client, size = window_on_screen(x, wid)
                return size == (width, height) and stretched_over(client_pixels(image, client, size), picture,
                                                                  width, height)

            wait_for(f"the picture stretched over a {width} x {height} window", shown, 10)
        check(process.poll() is None, "the editor ended while its window was resized")
    finally:
        stop(process)


def transient_for(x, wid):
    """The window's WM_TRANSIENT_FOR as xprop shows it, or None when it has none."""
    shown = subprocess.run(["xprop", "-id", wid, "WM_TRANSIENT_FOR"], env=x.env(), capture_output=True, text=True,
                           timeout=10, check=True).stdout.strip()
    return None if shown.endswith("not found.") else shown


def test_top_level_window(editor, folder, window_manager):
    """On a fresh X server, where no client has yet made the Motif hints known, the editor's window is an
    ordinary top-level window, transient for no other (window managers treat such a window as a dialog of
    the whole screen, twm without its frame and title); so it stays after Alt+Enter to full screen and
    back, which still works."""
    with XServer(window_manager) as x:
        process = start_editor(editor, folder, x.env(), "DEMO")
        try:
            wid = x.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}", timeout=15).split()[0]
            windowed = window_on_screen(x, wid)
            check(transient_for(x, wid) is None, f"the window is a transient: {transient_for(x, wid)}")
            if window_manager is None:  # twm refuses full screen (test_full_screen_refused)
                # Full screen without a window manager: the window of the display mode (320 x 200 here) in
                # the top-left corner; back in the window, where it was.
                for wanted in (((0, 0), (320, 200)), windowed):
                    x.xdotool("windowfocus", "--sync", wid)
                    x.xdotool("keydown", "alt", "keydown", "Return")
                    time.sleep(0.1)
                    x.xdotool("keyup", "Return", "keyup", "alt")
                    wait_for(f"Alt+Enter to place the window at {wanted}", lambda: window_on_screen(x, wid) == wanted,
                             10)
                    check(transient_for(x, wid) is None, "after Alt+Enter the window is a transient")
            check(process.poll() is None, "the editor ended")
        finally:
            stop(process)


def test_missing_palette_with_display(x, editor, folder):
    os.remove(os.path.join(folder, "data", "qarn.pal"))
    process = start_editor(editor, folder, x.env())
    try:
        # The message box blocks until dismissed; it carries the editor's title. Its window is found
        # by walking the visible windows, as a name search does not see every naming convention.
        def find_box():
            for wid in x.xdotool("search", "--onlyvisible", "--class", ".*").split():
                if x.xdotool("getwindowname", wid) == TITLE:
                    return wid
            return None

        box = wait_for("the message box", find_box, 10, interval=0.2)
        x.xdotool("windowfocus", "--sync", box)
        x.xdotool("key", "--window", box, "Return")
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            raise Failure("the palette message box did not end the editor")
    finally:
        status, err = stop(process)
    check(status == FAILED_STARTUP, f"a missing palette gave status {status}")
    check("QARN Editor: Palette load error (QARN.PAL)" in err, f"standard error says: {err!r}")


def test_without_display(editor, folder, extra_env, *expected):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(extra_env)
    process = start_editor(editor, folder, env)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure(f"the editor without a display kept running ({extra_env})")
    finally:
        status, err = stop(process)
    check(status == FAILED_STARTUP, f"without a display ({extra_env}) the status was {status}")
    for text in expected:
        check(text in err, f"without a display ({extra_env}) standard error says: {err!r}")


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    editor, datakit, reference = (os.path.abspath(a) for a in sys.argv[1:4])
    esc_seconds = float(sys.argv[4]) if len(sys.argv) == 5 else 1.0
    for tool in ("Xvfb", "xdotool", "xwd", "xwininfo", "xprop", "twm", "setxkbmap"):
        if shutil.which(tool) is None:
            print(f"FAILED: {tool} is not installed (./test.sh installs it)", file=sys.stderr)
            return 1
    tests = []
    with tempfile.TemporaryDirectory(prefix="qarn-e2e-") as scratch:
        subprocess.run([reference, scratch], check=True, timeout=60)
        help_page = read_ppm(os.path.join(scratch, "help.ppm"))
        check(help_page[:2] == (320 * SCALE, 200 * SCALE), "the reference help page has another size")
        pointer = read_pointer(os.path.join(scratch, "pointer.txt"))

        with XServer() as x:
            tests.append(("picture, mouse, help page and Esc in a real window",
                          lambda: test_session(x, editor, make_workspace(datakit, scratch, "session"),
                                               help_page, pointer, esc_seconds)))
            tests.append(("a cell painted on the demo and saved under a new name changes that cell only",
                          lambda: test_paint_and_save(x, editor, make_workspace(datakit, scratch, "paint"), pointer)))
            tests.append(("a cell painted on the demo, undone with Ctrl+Z and saved gives the demo's map; the"
                          " title names the mission, marks the change and tells of the save",
                          lambda: test_paint_undo_save_and_title(x, editor, make_workspace(datakit, scratch, "undo"),
                                                                 pointer)))
            tests.append(("the same on a German keyboard, where the Z sits where others have Y",
                          lambda: test_paint_undo_save_and_title(
                              x, editor, make_workspace(datakit, scratch, "undo-de"), pointer, "de")))
            tests.append(("an actor, a parameter and a briefing line added to the demo are in the saved mission",
                          lambda: test_objects_parameter_briefing_and_save(
                              x, editor, make_workspace(datakit, scratch, "objects"), pointer)))
            tests.append(("a closet placed and named N, LAB, Enter is saved with the name LAB",
                          lambda: test_closet_named(x, editor, make_workspace(datakit, scratch, "closet"), pointer)))
            tests.append(("a missing palette shows its message and ends with 666",
                          lambda: test_missing_palette_with_display(x, editor,
                                                                    make_workspace(datakit, scratch, "nopal"))))
            tests.append(("no display: no window, 666 and the reason",
                          lambda: test_without_display(editor, make_workspace(datakit, scratch, "nodisplay"), {},
                                                       "no display")))

            def headless_palette():
                folder = make_workspace(datakit, scratch, "headless")
                os.remove(os.path.join(folder, "data", "qarn.pal"))
                test_without_display(editor, folder, {"SDL_VIDEODRIVER": "dummy"},
                                     "QARN Editor: Palette load error (QARN.PAL)",
                                     "QARN Editor: the message box could not be shown")

            tests.append(("a driver asked for by name runs without a display; its message, and that no box"
                          " could show it, go to stderr",
                          headless_palette))
            tests.append(("a window of another size shows the picture stretched over it, on the direct path",
                          lambda: test_window_stretched_to_its_size(
                              x, editor, make_workspace(datakit, scratch, "resized", "--scale", "0"))))
            tests.append(("a window of another size shows the picture stretched over it, on the blit path",
                          lambda: test_window_stretched_to_its_size(
                              x, editor, windowed_by_blit(make_workspace(datakit, scratch, "resized-blit")))))
            passed = failed = 0
            for name, run in tests:
                try:
                    run()
                    passed += 1
                    print(f"ok: {name}")
                except (Failure, subprocess.SubprocessError, OSError) as error:
                    failed += 1
                    print(f"FAILED: {name}: {error}")
        name = "Alt+Enter under twm, which refuses full screen: the window shows the whole picture"
        try:
            with XServer("twm") as x:
                test_full_screen_refused(x, editor, make_workspace(datakit, scratch, "refused", "--scale", "0"))
            passed += 1
            print(f"ok: {name}")
        except (Failure, subprocess.SubprocessError, OSError) as error:
            failed += 1
            print(f"FAILED: {name}: {error}")
        for window_manager in (None, "twm"):
            name = f"the window is an ordinary top-level window, not a transient ({window_manager or 'no window manager'})"
            try:
                test_top_level_window(editor, make_workspace(datakit, scratch, f"top-{window_manager}", "--scale", "0"),
                                      window_manager)
                passed += 1
                print(f"ok: {name}")
            except (Failure, subprocess.SubprocessError, OSError) as error:
                failed += 1
                print(f"FAILED: {name}: {error}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
