# SPDX-License-Identifier: MIT
"""The solver's tools as a solver uses them, read back the way a screen
reader reads them (AT-SPI): undo and redo, Check Word, the pencil, the
timer and Tab, in the desktop application (`RunKelvo FILE`) and in a packed
puzzle program.

    with-atspi-bus.sh python3 atspi_tools.py RUNKELVO-PACK PLAYER FIXTURES-DIR
"""

import os
import re
import subprocess
import sys
import time

from e2e_support import check, main, wait_for, windows, xdo
from atspi_full import Solver
from atspi_grid import fresh_name, pump, switch_accessibility_on, walk

from gi.repository import Atspi


def solving_time(solver):
    """The seconds the menu bar's timer shows."""
    for node in walk(solver.app, []):
        name = fresh_name(node) or ""
        found = re.match(r"^Solving time (\d+):(\d\d)", name)
        if found:
            return int(found.group(1)) * 60 + int(found.group(2))
    return None


def settled(read, what):
    """A value that stays the same over two reads a second and a half apart."""
    def same():
        first = read()
        deadline = time.monotonic() + 1.5
        while time.monotonic() < deadline:
            pump()
            time.sleep(0.1)
        return first is not None and read() == first and (first,)
    return wait_for(same, what)[0]


def desktop_tools(pack, player, fixtures):
    solver = Solver(pack, player, os.path.join(fixtures, "rebus.puz")).start()

    # Undo and redo a typed letter, and a Fill Word as one step.
    solver.click(1, 1)
    solver.type("ab")
    solver.reads(1, 2, ", B")
    solver.keys("ctrl+z")
    solver.reads(1, 2, ", empty")
    solver.reads(1, 1, ", A")
    solver.keys("ctrl+shift+z")
    solver.reads(1, 2, ", B")
    solver.click(3, 1)
    solver.keys("ctrl+shift+l")
    for col, letter in enumerate("KLMNO", start=1):
        solver.reads(3, col, ", " + letter)
    solver.keys("ctrl+z")
    for col in range(1, 6):
        solver.reads(3, col, ", empty")

    # Check Word: only the wrong letter is marked, and heard as wrong.
    solver.click(4, 1)
    solver.type("pxr")
    solver.keys("ctrl+shift+k")
    solver.reads(4, 2, ", X, wrong")
    check("wrong" not in fresh_name(solver.square(4, 1)), "a right letter was marked wrong")
    check(fresh_name(solver.square(4, 4)).endswith(", empty"), "Check Word filled something in")

    # A pencilled guess.
    solver.keys("ctrl+e")
    solver.click(5, 1)
    solver.type("u")
    solver.keys("ctrl+e")
    solver.reads(5, 1, ", U, pencilled")

    # Tab: the next clue's word.
    solver.click(1, 1)
    solver.keys("Tab")
    solver.type("f")
    solver.reads(2, 1, ", F")

    # The timer runs while the window is active and stands while it is not.
    wait_for(lambda: (solving_time(solver) or 0) >= 2, "the timer to count two seconds", idle=pump)
    # Another program takes the focus.
    other = subprocess.Popen(["xlogo", "-geometry", "100x100+0+0"])
    try:
        logo = wait_for(lambda: (windows("^xlogo$") or [None])[0], "another program's window")
        xdo("windowfocus", "--sync", logo)
        kept = settled(lambda: solving_time(solver), "the timer to stand still without the focus")
    finally:
        other.kill()
        other.wait()
    xdo("windowfocus", "--sync", solver.window)
    wait_for(lambda: (solving_time(solver) or 0) > kept, "the timer to count on with the focus back", idle=pump)
    before_close = solving_time(solver)
    solver.quit()

    # After a restart: the guess is still a guess, and the time goes on.
    solver.start()
    solver.reads(5, 1, ", U, pencilled")
    solver.reads(4, 2, ", X")
    restarted = wait_for(lambda: solving_time(solver), "the timer after a restart", idle=pump)
    check(restarted >= before_close, "the timer started again at %d after %d" % (restarted, before_close))
    solver.quit()


def program_tab(pack, player, fixtures):
    """In a puzzle program Tab moves the focus and leaves the word selected."""
    solver = Solver(pack, player, os.path.join(fixtures, "rebus.puz"), packed=True).start()
    check(solving_time(solver) is None, "a puzzle program shows a timer")
    solver.click(1, 1)
    solver.keys("Tab")
    solver.type("a")
    solver.reads(1, 1, ", A")
    check(fresh_name(solver.square(2, 1)).endswith(", empty"), "Tab moved the selection in a puzzle program")
    solver.keys("ctrl+Tab")
    solver.type("f")
    solver.reads(2, 1, ", F")
    solver.quit()


def tools(pack, player, fixtures):
    switch_accessibility_on()
    desktop_tools(pack, player, fixtures)
    program_tab(pack, player, fixtures)


if __name__ == "__main__":
    sys.exit(main(tools, sys.argv))
