#!/usr/bin/env python3
"""Fails, naming each file and line, when an include points up or sideways.

The editor's folders stand in one order, each including only itself and those below it:
platform <- render <- mission <- editor <- layers, objects <- shell. layers and objects stand side by
side and neither includes the other. tools are built on mission, render and platform alone; tests,
bench and fuzz stand on top of everything. SDL and Xlib are included in platform alone (and by the tests
of the real host).

usage: tools/check_includes.py [FOLDER]   (default: the repository this script is in; tracked files)
"""
import pathlib
import re
import subprocess
import sys

RANKS = {"platform": 0, "render": 1, "mission": 2, "editor": 3, "layers": 4, "objects": 4, "shell": 5}
# What each folder outside the editor's own order may include, besides itself.
ON_TOP = {
    "tools": {"platform", "render", "mission"},
    "tests": set(RANKS) | {"tools"},
    "bench": set(RANKS) | {"tools", "tests"},
    "fuzz": set(RANKS) | {"tools", "tests"},
}
OS_HEADERS = re.compile(r"#\s*include\s*<(SDL2?/|SDL[_.]|X11/)")
OS_HEADER_FOLDERS = {"platform"}

# Includes allowed against the order, each with its reason, to go when its header moves (none today).
KNOWN_EXCEPTIONS = set()

INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')


def allowed(source_folder, target_folder):
    if source_folder == target_folder:
        return True
    if source_folder in RANKS:
        return target_folder in RANKS and RANKS[target_folder] < RANKS[source_folder]
    return target_folder in ON_TOP.get(source_folder, set())


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    files = subprocess.run(["git", "-C", str(top), "ls-files", "*.cpp", "*.h"], check=True,
                           capture_output=True, text=True).stdout.split()
    problems = []
    used_exceptions = set()
    for name in files:
        folder = name.split("/", 1)[0]
        lines = (top / name).read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line.strip())
            if match and "/" in match.group(1):
                target = match.group(1)
                if allowed(folder, target.split("/", 1)[0]):
                    continue
                if (name, target) in KNOWN_EXCEPTIONS:
                    used_exceptions.add((name, target))
                    continue
                problems.append(f"{name}:{number}: {folder}/ must not include {target}")
            elif OS_HEADERS.match(line.strip()) and folder not in OS_HEADER_FOLDERS:
                problems.append(f"{name}:{number}: only platform/ includes SDL or Xlib: {line.strip()}")
    # An exception whose include is gone is taken off the list, so the list cannot hide a new one.
    for name, target in sorted(KNOWN_EXCEPTIONS - used_exceptions):
        problems.append(f"{name}: no longer includes {target}: take it off KNOWN_EXCEPTIONS in {__file__}")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check_includes: {len(problems)} include(s) against the folders' order "
              "(platform <- render <- mission <- editor <- layers, objects <- shell)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
