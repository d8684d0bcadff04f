#!/usr/bin/env python3
"""The commands of the README (and of any other page given) run as written, on a fresh clone.

A fresh clone is a temporary folder holding build/release (a link to the build under test) and
workspace/, made by tools/make_workspace.sh as run.sh makes it. The code blocks of the pages run in
the order they are written, all in that one clone, so a block sees what the blocks before it made:

- a ```sh block runs with bash (-e, -u, pipefail) from the clone's top folder, as a reader runs it
  from the top of the repository; any command that fails fails the test;
- a ```console block runs in workspace/, as its examples are written: each line that begins with "$ "
  is a command, run in one shell for the whole block (so "echo $?" sees the command before it), and
  the lines up to the next command are its output, standard output and error together, compared line
  by line (trailing blanks aside). A command shown without output must print nothing;
- a block right after a line "<!-- not run by tests: REASON -->" is not run (it starts the editor or
  Tiled, or needs what a designer's session leaves behind); the reason is required;
- blocks of any other language are text, not commands.

A failure names the page, the line of the block, the command and its output.

usage: readme_commands_test.py SOURCE_DIR BUILD_DIR PAGE.md [PAGE.md...]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = re.compile(r"^<!--\s*not run by tests:\s*(\S.*?)\s*-->\s*$")
FENCE = re.compile(r"^```(\w*)\s*$")
BLOCK_SECONDS = 300


class Failure(Exception):
    pass


def blocks_of(page):
    """(language, first line number, lines, skip reason) of each fenced block of a page."""
    with open(page, encoding="utf-8") as file:
        lines = file.read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        fence = FENCE.match(lines[i].strip())
        if not fence:
            i += 1
            continue
        indent = len(lines[i]) - len(lines[i].lstrip())
        before = lines[i - 1].strip() if i > 0 else ""
        skip = SKIP.match(before)
        if before.startswith("<!--") and "not run by tests" in before and not skip:
            raise Failure(f"{page}:{i}: a skipped block needs its reason: {before}")
        start = i + 1
        i += 1
        while i < len(lines) and lines[i].strip() != "```":
            i += 1
        body = [line[indent:] if line[:indent].strip() == "" else line for line in lines[start:i]]
        found.append((fence.group(1), start + 1, body, skip.group(1) if skip else None))
        i += 1
    return found


def run_bash(script, folder):
    try:
        done = subprocess.run(["bash", "-c", script], cwd=folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=BLOCK_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"still running after {BLOCK_SECONDS} seconds")
    return done.returncode, done.stdout.decode("utf-8", "replace")


TRACE = "+ command: "


def run_sh(lines, clone):
    # Traced, so that a failure names the command that failed.
    script = f"PS4='{TRACE}'\nset -xeuo pipefail\n" + "\n".join(lines) + "\n"
    status, output = run_bash(script, clone)
    if status != 0:
        traced = [line for line in output.split("\n") if line.startswith(TRACE)]
        failed = traced[-1][len(TRACE):] if traced else "(none ran)"
        raise Failure(f"{failed}\nended with status {status}; the block's output:\n{output}")


MARK = "@@ the command above ended @@"


def console_commands(lines):
    """Each "$ " command of a console block with the output written below it."""
    commands = []
    for line in lines:
        if line.startswith("$ "):
            commands.append((line[2:], []))
        elif commands:
            commands[-1][1].append(line)
        elif line.strip():
            raise Failure(f"output before any command: {line}")
    return commands


def tidy(lines):
    lines = [line.rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    while lines and not lines[0]:
        lines.pop(0)
    return lines


def run_console(lines, clone):
    commands = console_commands(lines)
    # The status of each command is kept across the mark, so that "echo $?" sees it.
    script = "exec 2>&1\ncd workspace\n"
    for command, _ in commands:
        script += f"{command}\nstatus=$?; printf '\\n%s\\n' '{MARK}'; (exit $status)\n"
    _, output = run_bash(script, clone)
    pieces = output.split(MARK + "\n")
    for k, (command, expected) in enumerate(commands):
        got = tidy(pieces[k].split("\n")) if k < len(pieces) else ["(the shell ended before it)"]
        if got != tidy(expected):
            raise Failure(f"$ {command}\nprinted:\n" + "\n".join(got) +
                          "\nwhere the page shows:\n" + "\n".join(tidy(expected)))


def make_clone(source, build, top):
    clone = os.path.join(top, "clone")
    os.makedirs(os.path.join(clone, "build"))
    os.symlink(os.path.abspath(build), os.path.join(clone, "build", "release"))
    subprocess.run([os.path.join(source, "tools", "make_workspace.sh"), "build/release", "workspace"],
                   cwd=clone, check=True)
    return clone


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 64
    source, build, pages = sys.argv[1], sys.argv[2], sys.argv[3:]
    top = tempfile.mkdtemp(prefix="qarn-readme-")
    ran = skipped = 0
    try:
        clone = make_clone(source, build, top)
        for page in pages:
            for language, line, body, skip in blocks_of(page):
                if language not in ("sh", "console"):
                    continue
                if skip:
                    skipped += 1
                    continue
                try:
                    (run_sh if language == "sh" else run_console)(body, clone)
                except Failure as failure:
                    raise Failure(f"{page}, the {language} block at line {line}:\n{failure}")
                ran += 1
        if ran == 0:
            raise Failure("no block was run: " + ", ".join(pages))
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(top, ignore_errors=True)
    print(f"{ran} blocks ran as written, {skipped} not run by their markers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
