# SPDX-License-Identifier: MIT
"""The solver's tools as a solver uses them, read back the way a screen
reader reads them (AT-SPI): undo and redo, Check Word, the pencil, the
timer and Tab, in the desktop application (`RunKelvo FILE`) and in a packed
puzzle program, and the cover of a paused puzzle.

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
from e2e_looks import Screen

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


def dark_share(screen, box):
    """The share of dark pixels inside a square, its border lines left out."""
    inner = [(x, y) for y in range(box.y + 2, box.y + box.height - 2) for x in range(box.x + 2, box.x + box.width - 2)]
    dark = sum(1 for x, y in inner if sum(screen.rgb(x, y)) < 3 * 110)
    return dark / max(1, len(inner))


def pause_cover(pack, player, fixtures):
    """Pause covers the puzzle: the screen shows no letter, number or black
    square where the grid was, screen readers hear "Paused" and no clue, and
    a key brings it all back without typing."""
    minicat = os.path.join(os.path.dirname(os.path.abspath(__file__)), "puzzles", "minicat.txt")
    solver = Solver(pack, player, minicat).start()
    solver.click(1, 1)
    solver.type("ca")
    solver.reads(1, 2, ", A")
    rows, cols = Atspi.Table.get_n_rows(solver.grid), Atspi.Table.get_n_columns(solver.grid)
    squares = {(r, c): Atspi.Component.get_extents(solver.square(r, c), Atspi.CoordType.SCREEN)
               for r in range(1, rows + 1) for c in range(1, cols + 1)}
    black = [rc for rc in squares if fresh_name(solver.square(*rc)).endswith("black square")]
    clues = {fresh_name(n) for n in solver.nodes() if n.get_role() == Atspi.Role.LIST_ITEM and fresh_name(n)}
    check(black and clues, "the puzzle shows no black square or no clue to hide")
    shown = Screen()
    written = [squares[(1, 1)], squares[(1, 2)]]
    check(all(dark_share(shown, box) > 0.01 for box in written), "the typed letters are not seen on the screen")
    check(all(dark_share(shown, squares[rc]) > 0.9 for rc in black), "the black squares are not seen on the screen")

    solver.keys("ctrl+shift+p")
    wait_for(lambda: [n for n in solver.nodes() if fresh_name(n) == "Paused"] or None, "the cover named Paused",
             idle=pump)
    covered = Screen()
    # The cover's own words lie over the middle of the window: the letters
    # and the number of the first squares are far from them, and no square
    # is black throughout.
    check(all(dark_share(covered, box) == 0 for box in written), "a letter or a number shows through the cover")
    check(all(dark_share(covered, squares[rc]) < 0.5 for rc in black), "a black square shows through the cover")
    heard = {fresh_name(n) for n in solver.nodes()}
    check(not heard & clues, "screen readers still hear clues: %r" % sorted(heard & clues)[:3])
    check(not [n for n in solver.nodes() if n.get_role() == Atspi.Role.TABLE_CELL], "the grid's squares are heard")

    solver.keys("space")
    solver.reads(1, 2, ", A")
    check(fresh_name(solver.square(1, 3)).endswith(", empty"), "the key that resumed was typed")
    solver.quit()


def downs_only(pack, player, fixtures):
    """View > Downs Only (Alt+V, D): screen readers hear the across clues'
    numbers without their texts, and the texts again when it is off."""
    minicat = os.path.join(os.path.dirname(os.path.abspath(__file__)), "puzzles", "minicat.txt")
    solver = Solver(pack, player, minicat).start()

    def across():
        names = [fresh_name(n) for n in solver.nodes() if n.get_role() == Atspi.Role.LIST_ITEM]
        return [n.strip() for n in names if n and re.match(r"^\s*\d+", n)][:4]
    wait_for(lambda: "Feline pet" in " ".join(across()) or None, "the across clues", idle=pump)
    solver.keys("alt+v", "d")
    hidden = wait_for(lambda: (lambda a: a if "Feline" not in " ".join(a) else None)(across()),
                      "the across texts to go", idle=pump)
    check(hidden[:4] == ["1", "3", "5", "7"], "Downs Only left %r in the across list" % hidden)
    down = [fresh_name(n) for n in solver.nodes() if n.get_role() == Atspi.Role.LIST_ITEM]
    check(any("Motor vehicle" in (n or "") for n in down), "Downs Only hid the down clues")
    solver.keys("alt+v", "d")
    wait_for(lambda: "Feline pet" in " ".join(across()) or None, "the across texts to come back", idle=pump)
    solver.quit()


def tools(pack, player, fixtures):
    switch_accessibility_on()
    desktop_tools(pack, player, fixtures)
    pause_cover(pack, player, fixtures)
    downs_only(pack, player, fixtures)
    program_tab(pack, player, fixtures)


if __name__ == "__main__":
    sys.exit(main(tools, sys.argv))
