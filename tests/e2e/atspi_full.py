# SPDX-License-Identifier: MIT
"""Crossword files that carry more than the classic puzzle program holds,
played as a solver plays them and read back the way a screen reader reads
them (AT-SPI): with `RunKelvo FILE` and as packed puzzle programs, and a
barred .jpz file that the test writes itself.

    with-atspi-bus.sh python3 atspi_full.py RUNKELVO-PACK PLAYER FIXTURES-DIR

The fixtures are the files the build writes into test-fixtures/full (see
tests/pack/FullFixtures.h for what each holds).
"""

import os
import re
import struct
import subprocess
import sys
import tempfile

from e2e_support import check, main, wait_for, windows, xdo
from atspi_grid import application, fresh_name, pump, switch_accessibility_on, walk

from gi.repository import Atspi

LONG_CLUE = ("A clue far longer than any record holds, as some newspapers print them on Sundays: it goes on "
             "and on about the word it hides, quoting a line of verse, naming a city, a river and a mountain, "
             "and still it does not stop before it has said everything there is to say about the answer it hides")
NOTES_TEXT = "When this puzzle is finished, the circled squares spell a word."
SMALL_GRID = ["ABCDE", "FGBIJ", "KLMNO", "PQRST", "UVWXY"]


class Solver:
    """RunKelvo on one file (a crossword file, or a packed program run on its
    own) with a private state folder that outlives restarts."""

    def __init__(self, pack, player, fixture, packed=False):
        self.dir = tempfile.mkdtemp(prefix="runkelvo-full-")
        name = os.path.splitext(os.path.basename(fixture))[0]
        if packed:
            name += "prog"
            program = os.path.join(self.dir, name + ".run")
            run = subprocess.run([pack, fixture, "-o", program, "--player", player],
                                 capture_output=True, text=True, timeout=20)
            check(run.returncode == 0, "runkelvo-pack %s failed: %s" % (fixture, run.stderr))
            self.command = [program]
        else:
            self.command = [player, fixture]
        self.title = name.upper()
        self.env = dict(os.environ, TMPDIR=self.dir, XDG_STATE_HOME=os.path.join(self.dir, "state"),
                        XDG_CONFIG_HOME=os.path.join(self.dir, "config"))
        self.process = None

    def start(self):
        self.process = subprocess.Popen(self.command, env=self.env)
        self.window = wait_for(lambda: (windows("^%s( |$)" % re.escape(self.title)) or [None])[0],
                               "the window captioned %s" % self.title)
        self.app = wait_for(lambda: application("RunKelvo"), "the player on the accessibility bus", idle=pump)
        tables = wait_for(lambda: [n for n in walk(self.app, []) if n.get_role() == Atspi.Role.TABLE],
                          "the grid in the tree", idle=pump)
        self.grid = tables[0]
        return self

    def nodes(self):
        return walk(self.app, [])

    def square(self, row, col):
        return Atspi.Table.get_accessible_at(self.grid, row - 1, col - 1)

    def reads(self, row, col, ending):
        wait_for(lambda: (fresh_name(self.square(row, col)) or "").endswith(ending),
                 "square %d,%d to end in %r (it reads %r)" % (row, col, ending, self.square(row, col).get_name()),
                 idle=pump)

    def keys(self, *keys):
        xdo("windowfocus", "--sync", self.window)
        xdo("key", "--delay", "40", *keys)

    def type(self, text):
        xdo("windowfocus", "--sync", self.window)
        xdo("type", "--delay", "40", text)

    def click(self, row, col, button=1):
        """Clicks a square where the screen reader says it is."""
        box = Atspi.Component.get_extents(self.square(row, col), Atspi.CoordType.SCREEN)
        x, y = box.x + box.width // 2, box.y + box.height // 2
        # xdotool's --sync waits for the pointer to move, and gives up only
        # after seconds when it is there already.
        where = dict(line.split("=", 1) for line in xdo("getmouselocation", "--shell").split())
        if (int(where["X"]), int(where["Y"])) != (x, y):
            xdo("mousemove", "--sync", str(x), str(y))
        xdo("click", str(button))

    def box_text(self):
        """The text of the message box open over the window, once it shows."""
        def found():
            for node in walk(self.app, []):
                if node.get_role() in (Atspi.Role.LABEL, Atspi.Role.STATIC) and node.get_name():
                    parent = node.get_parent()
                    while parent is not None and parent.get_role() not in (Atspi.Role.DIALOG, Atspi.Role.ALERT):
                        parent = parent.get_parent()
                    if parent is not None:
                        return node.get_name()
            return None
        return wait_for(found, "a message box", idle=pump)

    def close_box(self):
        boxes = wait_for(lambda: [w for w in windows("^%s$" % re.escape(self.title)) if w != self.window],
                         "the message box's window")
        xdo("windowfocus", "--sync", boxes[0])
        xdo("key", "Return")
        wait_for(lambda: not [w for w in windows("^%s$" % re.escape(self.title)) if w != self.window],
                 "the message box to close")

    def quit(self):
        self.keys("ctrl+q")
        try:
            code = self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise
        check(code == 0, "the player ended with status %d" % code)
        wait_for(lambda: application("RunKelvo") is None, "the player to leave the bus", idle=pump)


def rebus_squares(pack, player, fixtures):
    """+ gives the whole rebus; Insert, BAT, Return types it; Check Answers
    finds a rebus holding only its first letter wrong and accepts it whole;
    the rebus is back after a restart."""
    solver = Solver(pack, player, os.path.join(fixtures, "rebus.puz")).start()
    solver.click(2, 3)
    solver.type("+")
    solver.reads(2, 3, ", BAT")
    solver.click(2, 3)
    solver.keys("Delete")
    solver.reads(2, 3, ", empty")
    solver.click(2, 3)
    solver.keys("Insert")
    solver.type("bat")
    solver.keys("Return")
    solver.reads(2, 3, ", BAT")

    # The whole grid, with the rebus square holding its first letter only.
    for row, letters in enumerate(SMALL_GRID, start=1):
        solver.click(row, 1)
        solver.type(letters.lower())
    solver.reads(2, 3, ", B")
    solver.keys("ctrl+Return")
    check(solver.box_text() == "There are errors in the solution !", "Check Answers missed the partial rebus")
    solver.close_box()
    solver.click(2, 3)
    solver.keys("Insert")
    solver.type("bat")
    solver.keys("Return")
    solver.reads(2, 3, ", BAT")
    solver.quit()

    solver.start()
    solver.reads(2, 3, ", BAT")
    solver.reads(1, 1, ", A")
    solver.quit()


def wide_grid(pack, player, fixtures):
    """A 31 x 17 grid is a table of 17 rows and 31 columns, packed or not."""
    for packed in (False, True):
        solver = Solver(pack, player, os.path.join(fixtures, "wide.puz"), packed).start()
        rows, columns = Atspi.Table.get_n_rows(solver.grid), Atspi.Table.get_n_columns(solver.grid)
        check((rows, columns) == (17, 31), "the wide grid reads %d rows and %d columns" % (rows, columns))
        check(solver.square(17, 31).get_name().startswith("Row 17, column 31"), "the last square's name")
        solver.quit()


def clues_notes_and_circles(pack, player, fixtures):
    """The long clue reads in full in the list and the clue bar; notes show at
    the first opening; circled squares say so."""
    for packed in (False, True):
        solver = Solver(pack, player, os.path.join(fixtures, "longclue.puz"), packed).start()
        entries = [n.get_name() for n in solver.nodes() if n.get_role() == Atspi.Role.LIST_ITEM]
        check(any(e.endswith(LONG_CLUE) for e in entries), "no list entry reads the whole long clue")
        solver.click(1, 1)
        labels = lambda: [fresh_name(n) for n in solver.nodes() if n.get_role() == Atspi.Role.LABEL]
        wait_for(lambda: LONG_CLUE in labels(), "the clue bar to read the whole long clue", idle=pump)
        solver.quit()

        solver = Solver(pack, player, os.path.join(fixtures, "notes.puz"), packed).start()
        check(NOTES_TEXT in solver.box_text(), "the notes were not shown")
        solver.close_box()
        for row, col in ((1, 1), (3, 3), (5, 5)):
            check(", circled" in solver.square(row, col).get_name(), "square %d,%d does not say circled" % (row, col))
        check(", circled" not in solver.square(1, 2).get_name(), "square 1,2 says circled")
        solver.quit()
        # Shown once: not again at the next opening.
        solver.start()
        solver.keys("ctrl+i")
        check(NOTES_TEXT in solver.box_text(), "Ctrl+I did not show the notes")
        solver.close_box()
        solver.quit()


def scrambled_file(pack, player, fixtures):
    """A scrambled file opens without a key and fills in its real letters."""
    solver = Solver(pack, player, os.path.join(fixtures, "scrambled.puz")).start()
    solver.click(1, 1)
    solver.keys("ctrl+shift+l")
    for col, letter in enumerate("CRANE", start=1):
        solver.reads(1, col, ", " + letter)
    solver.quit()


def half_solved_puz(pack, player, fixtures):
    """A .puz another player saved half solved opens where it was left: the
    letters of its player grid (plain letters, though the solution is
    scrambled), the square its GEXT section marks wrong, and its time; File >
    Save and the question on closing write the letters back into it."""
    with open(os.path.join(fixtures, "scrambled.puz"), "rb") as source:
        data = bytearray(source.read())
    start = data.find(b"ACROSS&DOWN\0") - 2
    width, height = data[start + 0x2C], data[start + 0x2D]
    state = start + 0x34 + width * height
    data[state:state + 3] = b"CRx"
    marks = bytearray(width * height)
    marks[2] = 0x20

    def section(name, body):
        # The checksum is left at 0: a wrong one is only a warning.
        return name + struct.pack("<HH", len(body), 0) + bytes(body) + b"\0"
    data += section(b"GEXT", marks) + section(b"LTIM", b"600,0")
    folder = tempfile.mkdtemp(prefix="runkelvo-half-")
    path = os.path.join(folder, "halfsolved.puz")
    with open(path, "wb") as out:
        out.write(data)
    solver = Solver(pack, player, path).start()
    solver.reads(1, 1, ", C")
    solver.reads(1, 2, ", R")
    solver.reads(1, 3, ", X, wrong")
    solver.reads(1, 4, ", empty")
    shown = wait_for(lambda: [fresh_name(n) for n in walk(solver.app, [])
                              if (fresh_name(n) or "").startswith("Solving time ")] or None,
                     "the solving time", idle=pump)
    check(re.match(r"^Solving time 1\d:\d\d", shown[0]), "the time reads %r, not 10 minutes and more" % shown[0])
    # Ctrl+S saves into the file itself; letters typed after it make Ctrl+Q
    # ask, and Return (Save) saves them too before the window closes.
    solver.click(1, 4)
    solver.type("n")
    solver.keys("ctrl+s")
    wait_for(lambda: [n for n in walk(solver.app, []) if fresh_name(n) == "Saved halfsolved.puz"] or None,
             "the notice of the save", idle=pump)
    with open(path, "rb") as saved:
        check(saved.read()[state:state + 5] == b"CRXN-", "Ctrl+S did not save the letters into the file")
    solver.type("e")
    solver.keys("ctrl+q")
    asked = solver.box_text()
    check(asked == "Save your letters in \u201chalfsolved.puz\u201d before closing?", "closing asked %r" % asked)
    solver.close_box()
    check(solver.process.wait(20) == 0, "the player did not end well after saving")
    with open(path, "rb") as saved:
        data = saved.read()
    check(data[state:state + 5] == b"CRXNE", "closing did not save the letters: %r" % data[state:state + 5])
    check(b"LTIM" in data and b"GEXT" in data, "the saved file lost its time or its marks")
    wait_for(lambda: application("RunKelvo") is None, "the player to leave the bus", idle=pump)


BARRED_JPZ = """<?xml version="1.0" encoding="UTF-8"?>
<crossword-compiler-applet xmlns="http://crossword.info/xml/crossword-compiler-applet">
<rectangular-puzzle xmlns="http://crossword.info/xml/rectangular-puzzle">
<metadata><title>Barred</title><creator>Ann</creator></metadata>
<crossword><grid width="3" height="3">
<cell x="1" y="1" solution="C" number="1"/><cell x="2" y="1" solution="A" number="2"/>
<cell x="3" y="1" solution="T" number="3"/>
<cell x="1" y="2" solution="A" right-bar="true"/><cell x="2" y="2" solution="R" number="4"/>
<cell x="3" y="2" solution="E"/>
<cell x="1" y="3" solution="T" number="5"/><cell x="2" y="3" solution="E"/><cell x="3" y="3" solution="N"/>
</grid>
<word id="1" x="1-3" y="1"/><word id="2" x="2-3" y="2"/><word id="3" x="1-3" y="3"/>
<word id="4" x="1" y="1-3"/><word id="5" x="2" y="1-3"/><word id="6" x="3" y="1-3"/>
<clues><title><b>Across</b></title><clue word="1" number="1">Pet</clue><clue word="2" number="4" format="2">Regarding</clue>
<clue word="3" number="5">Number</clue></clues>
<clues><title><b>Down</b></title><clue word="4" number="1">Motor</clue><clue word="5" number="2">Exist</clue>
<clue word="6" number="3">Ten</clue></clues>
</crossword></rectangular-puzzle></crossword-compiler-applet>
"""


def barred_jpz(pack, player, fixtures):
    """A barred .jpz opened with RunKelvo FILE: each square's name gives the
    words the file defines, a bar ending the across word before it."""
    folder = tempfile.mkdtemp(prefix="runkelvo-barred-")
    path = os.path.join(folder, "barred.jpz")
    with open(path, "w", encoding="utf-8") as out:
        out.write(BARRED_JPZ)
    solver = Solver(pack, player, path).start()
    words = {(1, 1): ", 1 across, 1 down", (1, 2): ", 2 down", (1, 3): ", 3 down", (2, 1): "",
             (2, 2): ", 4 across", (2, 3): "", (3, 1): ", 5 across", (3, 2): "", (3, 3): ""}
    for (row, col), numbers in sorted(words.items()):
        name = fresh_name(solver.square(row, col))
        expected = "Row %d, column %d%s," % (row, col, numbers)
        check(name.startswith(expected), "square %d,%d reads %r, not %r..." % (row, col, name, expected))
    solver.quit()


# An .xd file as publishers write it today: '.' black squares, a comment, a
# second metadata section, a <style> design, a square whose answers are A
# and O (the key 1 given twice), markup and a hint.
PUBLISHED_XD = """## metadata
title: Today
Rebus: 1=A 1=O
<!-- written by hand,
     over two lines -->

## Grid
C1T.
ARE.
TEN.

## Clues
A1. {/Pet/} ~ CAT
A1 ^Hint: It purrs
A4. {_Exist_} ~ ARE
A5. Number ~ TEN
D1. Motor ~ CAT
D2. {-Exist-} ~ ARE
D3. Ten ~ TEN

## Metadata
Copyright: Pub

## Design
<style>
O { background: circle }
</style>
O...
....
....
"""


def published_xd(pack, player, fixtures):
    """An .xd file as written today opens: '.' is black and ends the words,
    the design circles its square, the clues show no markup, the hint shows
    when asked for; the square with two right answers takes either for
    Autocheck and for the celebration."""
    folder = tempfile.mkdtemp(prefix="runkelvo-xd-")
    path = os.path.join(folder, "today.xd")
    with open(path, "w", encoding="utf-8") as out:
        out.write(PUBLISHED_XD)
    solver = Solver(pack, player, path).start()
    check(Atspi.Table.get_n_columns(solver.grid) == 4, "the grid is not 4 squares wide")
    check(fresh_name(solver.square(2, 1)).startswith("Row 2, column 1, 4 across,"), "'.' did not end the words")
    check(", circled" in fresh_name(solver.square(1, 1)), "the design's circle is missing")
    entries = [n.get_name() for n in solver.nodes() if n.get_role() == Atspi.Role.LIST_ITEM]
    check(any(e.endswith("Pet") for e in entries) and not any("{" in e or "~" in e for e in entries),
          "the clue lists show markup: %r" % entries)

    # The hint shows only when asked for: Puzzle > Show Hint, by the keyboard.
    check(not windows("^Hint for"), "a hint showed before it was asked for")
    solver.click(1, 1)
    solver.keys("alt+p", "h")
    check(solver.box_text() == "It purrs", "Show Hint did not show the hint of 1 across")
    box = wait_for(lambda: windows("^Hint for 1 Across$"), "the hint's box titled with its clue")
    xdo("windowfocus", "--sync", box[0])
    xdo("key", "Return")
    wait_for(lambda: not windows("^Hint for"), "the hint's box to close")

    solver.keys("ctrl+shift+a")
    for row, letters in enumerate(("cot", "are", "ten"), start=1):
        solver.click(row, 1)
        solver.type(letters)
    solver.reads(1, 2, ", O")
    check("wrong" not in fresh_name(solver.square(1, 2)), "Autocheck marked the second right answer wrong")
    # Either answer is right for Autocheck, any other letter wrong.
    for letter, ending in (("x", ", X, wrong"), ("a", ", A"), ("o", ", O")):
        solver.click(1, 2)
        solver.type(letter)
        solver.reads(1, 2, ending)
    # A right grid: Ctrl+Return celebrates, with no message box.
    solver.keys("ctrl+Return")
    for _ in range(20):
        check(not [w for w in windows("^%s$" % re.escape(solver.title)) if w != solver.window],
              "a message box appeared for a right grid")
        xdo("sleep", "0.1")
    solver.quit()


def full_play(pack, player, fixtures):
    switch_accessibility_on()
    rebus_squares(pack, player, fixtures)
    wide_grid(pack, player, fixtures)
    clues_notes_and_circles(pack, player, fixtures)
    scrambled_file(pack, player, fixtures)
    half_solved_puz(pack, player, fixtures)
    barred_jpz(pack, player, fixtures)
    published_xd(pack, player, fixtures)


if __name__ == "__main__":
    sys.exit(main(full_play, sys.argv))
