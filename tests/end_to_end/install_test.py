#!/usr/bin/env python3
"""The editor as installed: by cmake --install, or from the Debian package into a throwaway root.

tree: installs the build into a scratch prefix and checks what lands where (the three programs, their
man pages, the desktop entry, the icon at each size), each program's --version, and the installed
editor at work: started from the desktop entry's Exec line in a fresh home under Xvfb it makes its
working folder with the datakit, says so and shows the demo; started again it works there without making
it anew; started in a working folder it works there as always; when its folder cannot be made, start-up
fails with the palette's message and 666.

deb: makes the package of the build with cpack, checks its name, fields and dependencies (every one
installable here), installs it with dpkg -i into a throwaway root, and starts the editor from the
installed desktop entry's Exec line as above.

usage: install_test.py tree|deb BUILD VERSION
Only Python's standard library; Xvfb and xdotool do the rest.
"""
import os
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from real_window_test import (FAILED_STARTUP, SUPPRESSIONS, TITLE, Failure, XServer, check, stop,  # noqa: E402
                              wait_for)

PROGRAMS = ("qarn-editor", "qarn-mission", "qarn-datakit")
ICON_SIZES = (32, 64, 128, 256)
MADE = "made the working folder"


def run(*command, **options):
    done = subprocess.run(command, capture_output=True, text=True, timeout=options.pop("timeout", 300), **options)
    check(done.returncode == 0, f"{' '.join(command)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def check_installed_files(prefix, version, with_man_pages):
    for program in PROGRAMS:
        path = os.path.join(prefix, "bin", program)
        check(os.access(path, os.X_OK), f"{path} is not installed")
        printed = run(path, "--version").strip()
        check(printed == f"{program} {version}", f"{program} --version printed {printed!r}")
        if with_man_pages:
            page = os.path.join(prefix, "share", "man", "man1", program + ".1.gz")
            check(os.path.isfile(page), f"{page} is not installed")
    for size in ICON_SIZES:
        icon = os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", "qarn-editor.png")
        check(os.path.isfile(icon), f"{icon} is not installed")
        check(png_size(icon) == (size, size), f"{icon} is {png_size(icon)}")
    entry = os.path.join(prefix, "share", "applications", "qarn-editor.desktop")
    check(os.path.isfile(entry), f"{entry} is not installed")
    if shutil.which("desktop-file-validate"):
        run("desktop-file-validate", entry)
    return entry


def exec_line(entry):
    with open(entry, encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    found = [line[len("Exec="):] for line in lines if line.startswith("Exec=")]
    check(len(found) == 1, f"{entry} has {len(found)} Exec lines")
    return shlex.split(found[0])


def desktop_env(x, home, bin_folder):
    """What a desktop menu hands a program: the user's home and the PATH, nothing of ours."""
    env = {k: v for k, v in x.env().items() if not k.startswith(("XDG_", "QARN_"))}
    env["HOME"] = home
    env["PATH"] = bin_folder + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    return env


def start(command, folder, env):
    # In the sanitizer build the leak checker runs at exit; the system libraries' own leaks are not ours.
    options = env.get("LSAN_OPTIONS", "")
    env = dict(env, LSAN_OPTIONS=(options + ":" if options else "") + f"suppressions={SUPPRESSIONS}:print_suppressions=0")
    return subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def shows_window(x, process, title):
    """Waits for a window named title, then ends the editor as a logout would; gives standard error."""
    try:
        wait_for(f"a window named {title!r}",
                 lambda: process.poll() is not None or x.xdotool("search", "--name", title), 30, interval=0.2)
        check(process.poll() is None, f"the editor ended with {process.returncode} before its window showed")
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=10)
    finally:
        status, err = stop(process)
    check(status == 0, f"the editor ended with {status} after SIGTERM: {err!r}")
    return err


def dismiss_message_box(x, process):
    def find_box():
        for wid in x.xdotool("search", "--onlyvisible", "--class", ".*").split():
            if x.xdotool("getwindowname", wid) == TITLE:
                return wid
        return None

    try:
        box = wait_for("the message box", lambda: process.poll() is not None or find_box(), 20, interval=0.2)
        check(process.poll() is None, f"the editor ended with {process.returncode} without a message box")
        x.xdotool("windowfocus", "--sync", box)
        x.xdotool("key", "--window", box, "Return")
        process.wait(timeout=10)
    finally:
        status, err = stop(process)
    return status, err


def test_desktop_start(x, entry, bin_folder, scratch):
    """The Exec line in a fresh home, from the home folder as a desktop starts it: the working folder is
    made with the datakit and the demo shown; a second start works there without making it anew."""
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    command = exec_line(entry)
    err = shows_window(x, start(command, home, desktop_env(x, home, bin_folder)), "QARN Editor - DEMO")
    work = os.path.join(home, ".local", "share", "qarn-editor")
    for part in ("data/qarn.pal", "data/editor.spr", "missions/DEMO.mis", "qarn.cfg"):
        check(os.path.isfile(os.path.join(work, part)), f"the working folder has no {part}")
    check(f"{MADE} {work}" in err, f"standard error does not say the folder was made: {err!r}")
    marker = os.path.join(work, "missions", "MINE.mis")
    open(marker, "wb").close()
    err = shows_window(x, start(command, home, desktop_env(x, home, bin_folder)), "QARN Editor - DEMO")
    check(MADE not in err and f"working in {work}" in err, f"the second start says: {err!r}")
    check(os.path.isfile(marker), "the second start touched the missions")


def test_working_folder_kept(x, bin_folder, scratch):
    """Started in a folder that has data/, the installed editor works there and makes nothing."""
    home = os.path.join(scratch, "home-kept")
    folder = os.path.join(scratch, "work")
    os.makedirs(home)
    run(os.path.join(bin_folder, "qarn-datakit"), folder)
    for extension in ("map", "blk", "inf", "mis"):
        shutil.copy(os.path.join(folder, "missions", "DEMO." + extension),
                    os.path.join(folder, "missions", "OTHER." + extension))
    err = shows_window(x, start([os.path.join(bin_folder, "qarn-editor"), "OTHER"], folder,
                                desktop_env(x, home, bin_folder)), "QARN Editor - OTHER")
    check(not os.path.exists(os.path.join(home, ".local")), "a start in a working folder made a folder in the home")
    check("working" not in err, f"standard error says: {err!r}")


def test_folder_cannot_be_made(x, bin_folder, scratch):
    """A data home that is a file: no folder, the palette's message box, 666, and the reason."""
    home = os.path.join(scratch, "home-blocked")
    os.makedirs(home)
    blocked = os.path.join(scratch, "not-a-folder")
    open(blocked, "w").close()
    env = dict(desktop_env(x, home, bin_folder), XDG_DATA_HOME=blocked)
    status, err = dismiss_message_box(x, start([os.path.join(bin_folder, "qarn-editor")], home, env))
    check(status == FAILED_STARTUP, f"the editor ended with {status}")
    check(f"{blocked}/qarn-editor could not be made" in err, f"standard error says: {err!r}")
    check("Palette load error (QARN.PAL)" in err, f"standard error says: {err!r}")


def tree(build, version, scratch):
    prefix = os.path.join(scratch, "prefix")
    run("cmake", "--install", build, "--prefix", prefix)
    with_man_pages = os.path.isdir(os.path.join(build, "tools", "packaging", "man"))
    entry = check_installed_files(prefix, version, with_man_pages)
    bin_folder = os.path.join(prefix, "bin")
    with XServer() as x:
        test_desktop_start(x, entry, bin_folder, scratch)
        test_working_folder_kept(x, bin_folder, scratch)
        test_folder_cannot_be_made(x, bin_folder, scratch)


def deb(build, version, scratch):
    out = os.path.join(scratch, "cpack")
    run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out, timeout=600)
    architecture = run("dpkg", "--print-architecture").strip()
    package = os.path.join(out, f"qarn-editor_{version}_{architecture}.deb")
    check(os.path.isfile(package), f"cpack wrote {os.listdir(out)}, not {os.path.basename(package)}")
    fields = {name: run("dpkg-deb", "--field", package, name).strip() for name in ("Package", "Version", "Depends")}
    check(fields["Package"] == "qarn-editor" and fields["Version"] == version, f"the package says {fields}")
    # The programs' real libraries, found by dpkg-shlibdeps.
    for library in ("libc6", "libsdl2-2.0-0", "libpng16-16", "libx11-6"):
        check(library in fields["Depends"], f"Depends lacks {library}: {fields['Depends']}")
    # Every dependency can be had here: apt plans the install without complaint.
    run("apt-get", "install", "--simulate", "--no-install-recommends", package)

    # A throwaway root with an empty package database; the libraries themselves are the host's.
    root = os.path.join(scratch, "root")
    for folder in ("var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"):
        os.makedirs(os.path.join(root, folder))
    for name in ("status", "available"):
        open(os.path.join(root, "var/lib/dpkg", name), "w").close()
    run("dpkg", f"--root={root}", "--force-depends", "--force-script-chrootless", "--install", package)
    listed = run("dpkg", f"--root={root}", "--status", "qarn-editor")
    check("Status: install ok installed" in listed, f"dpkg --status says: {listed}")
    entry = check_installed_files(os.path.join(root, "usr"), version, True)
    with XServer() as x:
        test_desktop_start(x, entry, os.path.join(root, "usr", "bin"), scratch)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("tree", "deb"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, build, version = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"FAILED: {tool} is not installed (./test.sh installs it)", file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory(prefix="qarn-install-") as scratch:
        try:
            (tree if mode == "tree" else deb)(build, version, scratch)
        except (Failure, subprocess.TimeoutExpired) as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
    print(f"install {mode}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
