# SPDX-License-Identifier: MIT
"""Helpers for the end-to-end scripts: pack a puzzle text into a puzzle
program, start it in the X server of run-in-xvfb.sh, find its windows and
drive it with xdotool, as a solver would."""

import glob
import os
import re
import subprocess
import sys
import tempfile
import time

WAIT = 20.0  # seconds; every wait polls, nothing here is timed


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(done, what, timeout=WAIT, idle=None):
    """Polls done() until it is true; idle() runs between polls."""
    end = time.monotonic() + timeout
    while True:
        value = done()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        if idle:
            idle()
        time.sleep(0.05)


def xdo(*args):
    run = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=WAIT)
    check(run.returncode == 0, "xdotool %s failed: %s" % (" ".join(args), run.stderr.strip()))
    return run.stdout


def windows(pattern):
    """Ids of the visible windows whose caption matches the pattern."""
    run = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                         capture_output=True, text=True, timeout=WAIT)
    return run.stdout.split()


def read_grid(puzzle):
    """The grid rows of a puzzle text, '#' for a black square."""
    rows, in_grid = [], False
    with open(puzzle, encoding="utf-8") as text:
        for raw in text:
            line = raw.strip()
            key = re.match(r"^([A-Za-z]+):", line)
            if in_grid and not key:
                if line:
                    rows.append(line)
                elif rows:
                    in_grid = False
                continue
            if key:
                in_grid = key.group(1) == "grid"
    return rows


def progress_text(rows):
    """The progress file of a grid filled with these rows."""
    return b"".join(row.replace("#", " ").encode("latin-1") + b"\r\n" for row in rows)


class Player:
    """A packed puzzle program started with a private TMPDIR and state folder."""

    def __init__(self, pack, player, puzzle, name, env=None):
        self.dir = tempfile.mkdtemp(prefix="runkelvo-e2e-")
        self.program = os.path.join(self.dir, name + ".run")
        self.title = name.upper()
        run = subprocess.run([pack, puzzle, "-o", self.program, "--player", player],
                             capture_output=True, text=True, timeout=WAIT)
        check(run.returncode == 0, "runkelvo-pack failed: " + run.stderr)
        self.state = os.path.join(self.dir, "state")
        environment = dict(os.environ, TMPDIR=self.dir, XDG_STATE_HOME=self.state)
        environment.update(env or {})
        self.process = subprocess.Popen([self.program], env=environment)
        self.window = wait_for(lambda: (windows("^%s " % re.escape(self.title)) or [None])[0],
                               "the window captioned %s" % self.title)

    def progress(self):
        # runkelvo/<key>/TITLE.ANTXS, the key made from the puzzle's content
        found = glob.glob(os.path.join(self.state, "runkelvo", "*", self.title + ".ANTXS"))
        check(len(found) == 1, "one progress file for %s, found %r" % (self.title, found))
        with open(found[0], "rb") as saved:
            return saved.read()

    def ended(self, timeout=WAIT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the player did not end")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def main(test, argv):
    """Runs test with the script's arguments (pack, player, puzzle, ...) and
    turns its outcome into an exit status and a closing line."""
    try:
        test(*argv[1:])
    except Failure as failure:
        print("FAIL: %s" % failure, flush=True)
        print("0 passed, 1 failed")
        return 1
    print("1 passed, 0 failed")
    return 0
