# SPDX-License-Identifier: MIT
"""What a solver meets at the start and while typing, read back the way a
screen reader reads it (AT-SPI): a quiet opening, capitals in a rebus entry,
zoom and a resized window, Autocheck and Clear Incorrect in the desktop
application, and the fixed window of a puzzle program.

    with-atspi-bus.sh python3 atspi_solver.py RUNKELVO-PACK PLAYER FIXTURES-DIR
"""

import os
import re
import subprocess
import sys
import time

from e2e_support import check, main, wait_for, windows, xdo
from atspi_full import NOTES_TEXT, Solver
from atspi_grid import fresh_name, pump, switch_accessibility_on

from gi.repository import Atspi


def square_side(solver):
    return Atspi.Component.get_extents(solver.square(1, 1), Atspi.CoordType.SCREEN).width


def size_hints(window):
    """The minimum and maximum sizes the window asks the window manager for."""
    hints = subprocess.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"], capture_output=True, text=True).stdout
    sizes = {}
    for kind in ("minimum", "maximum"):
        found = re.search(r"program specified %s size: (\d+) by (\d+)" % kind, hints)
        sizes[kind] = (int(found.group(1)), int(found.group(2))) if found else None
    return sizes


def quiet_opening(pack, player, fixtures):
    """Stray bytes after the notes puzzle say nothing: one box, the notes."""
    solver = Solver(pack, player, os.path.join(fixtures, "notes.puz"))
    strays = os.path.join(solver.dir, "notes.puz")
    with open(os.path.join(fixtures, "notes.puz"), "rb") as source, open(strays, "wb") as out:
        out.write(source.read() + b"junk!")
    solver.command = [player, strays]
    solver.start()
    text = solver.box_text()
    check(NOTES_TEXT in text and "stray" not in text, "the opening box reads %r" % text)
    solver.close_box()
    for _ in range(15):
        check(not [w for w in windows("^%s$" % re.escape(solver.title)) if w != solver.window],
              "a second box opened")
        time.sleep(0.1)
    solver.quit()


def rebus_capitals(pack, player, fixtures):
    """Insert, then Shift+B, Shift+A, Shift+T and Return: one square BAT; the
    same with Caps Lock."""
    solver = Solver(pack, player, os.path.join(fixtures, "rebus.puz")).start()
    solver.click(2, 3)
    solver.keys("Insert", "shift+b", "shift+a", "shift+t", "Return")
    solver.reads(2, 3, ", BAT")
    solver.reads(2, 4, ", empty")
    # Caps Lock's own press leaves the entry open too.
    solver.keys("Insert", "Caps_Lock", "c", "o", "w", "Caps_Lock", "Return")
    solver.reads(2, 4, ", COW")
    solver.reads(2, 5, ", empty")
    solver.quit()


def desktop_tools(pack, player, fixtures):
    """Zoom and a resize change the squares' size, the zoom is kept after a
    restart; Autocheck marks only the wrong letter; Clear Incorrect leaves the
    right letters and Ctrl+Z brings the wrong one back."""
    solver = Solver(pack, player, os.path.join(fixtures, "rebus.puz")).start()
    hints = size_hints(solver.window)
    check(hints["maximum"] is None or hints["maximum"] != hints["minimum"], "the desktop window cannot be resized")
    actual = square_side(solver)
    solver.keys("ctrl+equal")
    wait_for(lambda: square_side(solver) > actual, "Ctrl+= to make the squares larger", idle=pump)
    zoomed = square_side(solver)
    solver.keys("ctrl+minus")
    wait_for(lambda: square_side(solver) < zoomed, "Ctrl+Minus to make the squares smaller", idle=pump)
    solver.keys("ctrl+plus")
    wait_for(lambda: square_side(solver) == zoomed, "Ctrl+Plus to zoom in again", idle=pump)

    solver.keys("ctrl+shift+a")
    solver.click(1, 1)
    solver.type("axc")
    solver.reads(1, 2, ", X, wrong")
    check("wrong" not in fresh_name(solver.square(1, 1)), "a right letter was marked wrong")
    check("wrong" not in fresh_name(solver.square(1, 3)), "a right letter was marked wrong")
    solver.keys("ctrl+shift+x")
    solver.reads(1, 2, ", empty")
    solver.reads(1, 1, ", A")
    solver.keys("ctrl+z")
    solver.reads(1, 2, ", X, wrong")
    solver.quit()

    solver.start()
    wait_for(lambda: square_side(solver) == zoomed, "the zoom to be kept after a restart", idle=pump)
    solver.reads(1, 2, ", X, wrong")
    xdo("windowsize", "--sync", solver.window, "1200", "900")
    wait_for(lambda: square_side(solver) > zoomed, "a larger window to give larger squares", idle=pump)
    solver.quit()


def program_window(pack, player, fixtures):
    """A puzzle program's window stays 712 x 574 and cannot be resized."""
    solver = Solver(pack, player, os.path.join(fixtures, "rebus.puz"), packed=True).start()
    hints = size_hints(solver.window)
    check(hints["minimum"] == (712, 574) and hints["maximum"] == (712, 574),
          "the puzzle program's size hints are %r" % hints)
    side = square_side(solver)
    solver.keys("ctrl+equal", "ctrl+plus")
    time.sleep(0.5)
    pump()
    check(square_side(solver) == side, "Ctrl+= zoomed a puzzle program")
    solver.quit()


def solver_meets(pack, player, fixtures):
    switch_accessibility_on()
    quiet_opening(pack, player, fixtures)
    rebus_capitals(pack, player, fixtures)
    desktop_tools(pack, player, fixtures)
    program_window(pack, player, fixtures)


if __name__ == "__main__":
    sys.exit(main(solver_meets, sys.argv))
