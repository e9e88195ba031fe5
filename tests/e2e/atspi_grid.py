# SPDX-License-Identifier: MIT
"""What a screen reader reads: the puzzle program's window through AT-SPI,
the accessibility bus that Orca uses. Starts a puzzle with accessibility
switched on as a desktop does, reads the tree, selects a word and types a
letter from the keyboard, and reads the square's new name and the clue bar
back, and the focus moving to the next square.

    with-atspi-bus.sh python3 atspi_grid.py RUNKELVO-PACK PLAYER minicat.txt
"""

import subprocess
import sys

from e2e_support import Player, check, main, read_grid, wait_for, xdo

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as missing:
    print("atspi_grid: AT-SPI for Python is not installed (apt-get install python3-gi gir1.2-atspi-2.0): %s"
          % missing)
    sys.exit(77)


def switch_accessibility_on():
    """What a desktop does when the solver turns on the screen reader."""
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                    "string:ScreenReaderEnabled", "variant:boolean:true"],
                   check=True, capture_output=True, timeout=20)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def walk(node, found):
    """The node and every node below it but the grid's squares. The tree may
    change while it is read (a pause covers the window when another program
    takes the focus): a node gone meanwhile is passed over, as screen readers
    pass it over."""
    found.append(node)
    try:
        children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:
        return found
    for child in children:
        try:
            below = child is not None and child.get_role() != Atspi.Role.TABLE_CELL
        except GLib.Error:
            continue
        if below:
            walk(child, found)
    return found


def named(nodes, role):
    return [n.get_name() for n in nodes if n.get_role() == role]


def fresh_name(node):
    """The node's name as it is now; None for a node gone meanwhile."""
    try:
        node.clear_cache()
        return node.get_name()
    except GLib.Error:
        return None


def expected_names(rows):
    """The name each square should have in an empty grid, numbered like the
    player numbers it."""
    n = len(rows)
    black = lambda c, r: c < 0 or r < 0 or c >= n or r >= n or rows[r][c] == "#"
    names, number = {}, 0
    for r in range(n):
        for c in range(n):
            name = "Row %d, column %d" % (r + 1, c + 1)
            if black(c, r):
                names[(c, r)] = name + ", black square"
                continue
            across = black(c - 1, r) and not black(c + 1, r)
            down = black(c, r - 1) and not black(c, r + 1)
            if across or down:
                number += 1
            if across:
                name += ", %d across" % number
            if down:
                name += ", %d down" % number
            names[(c, r)] = name + ", empty"
    return names


def screen_reader_reads(pack, player, puzzle):
    rows = read_grid(puzzle)
    switch_accessibility_on()
    focused = []

    def on_focus(event):
        if event.detail1 == 1 and event.source is not None:
            focused.append(event.source.get_name())

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")

    p = Player(pack, player, puzzle, "reader")
    try:
        app = wait_for(lambda: application("RunKelvo"), "the player on the accessibility bus", idle=pump)
        nodes = wait_for(lambda: [n for n in walk(app, []) if n.get_role() == Atspi.Role.TABLE] and walk(app, []),
                         "the grid in the tree", idle=pump)

        # The grid: a table of N x N squares, each named.
        grid = [n for n in nodes if n.get_role() == Atspi.Role.TABLE][0]
        n = len(rows)
        rows_seen, columns_seen = Atspi.Table.get_n_rows(grid), Atspi.Table.get_n_columns(grid)
        check(rows_seen == n and columns_seen == n, "the grid is %d x %d" % (rows_seen, columns_seen))
        check(grid.get_child_count() == n * n, "the grid has %d children" % grid.get_child_count())
        names = expected_names(rows)
        for (c, r), name in sorted(names.items()):
            cell = Atspi.Table.get_accessible_at(grid, r, c)
            check(cell.get_role() == Atspi.Role.TABLE_CELL, "square %d,%d is a %s" % (c + 1, r + 1, cell.get_role_name()))
            check(cell.get_name() == name, "square %d,%d reads %r, not %r" % (c + 1, r + 1, cell.get_name(), name))

        # The other parts, by role and name.
        buttons = named(nodes, Atspi.Role.PUSH_BUTTON)
        for hint in ("Open Help", "Check Answers", "Fill Letter", "Fill Word", "Show Solution", "Close READER"):
            check(hint in buttons, "no button named %r among %r" % (hint, buttons))
        labels = named(nodes, Atspi.Role.LABEL)
        for text in ("ACROSS", "DOWN"):
            check(text in labels, "no heading %r among %r" % (text, labels))
        check(any(t.startswith("Tavrindle Player") for t in labels), "no notice among %r" % labels)
        lists = [x for x in nodes if x.get_role() == Atspi.Role.LIST]
        check(sorted(x.get_name() for x in lists) == ["ACROSS", "DOWN"], "lists %r" % [x.get_name() for x in lists])
        bar = [x for x in nodes if x.get_role() == Atspi.Role.LABEL and x.get_name() == ""]
        check(len(bar) == 1, "%d empty labels where the empty clue bar should be the one" % len(bar))
        clue_bar = bar[0]

        # From the keyboard: Tab into the ACROSS list, Down selects 1 across;
        # the clue bar reads its clue and the first square has the focus.
        xdo("windowfocus", "--sync", p.window)
        xdo("key", "--delay", "50", "Tab", "Down")
        wait_for(lambda: fresh_name(clue_bar) == "Feline pet", "the clue bar to read 'Feline pet'", idle=pump)
        wait_for(lambda: names[(0, 0)] in focused, "the focus on the first square", idle=pump)

        # A typed letter: the square says it, and the focus moves on.
        xdo("type", "c")
        first = Atspi.Table.get_accessible_at(grid, 0, 0)
        wait_for(lambda: fresh_name(first) == "Row 1, column 1, 1 across, 1 down, C",
                 "square 1,1 to read its letter", idle=pump)
        wait_for(lambda: names[(1, 0)] in focused, "the focus on the second square", idle=pump)

        xdo("key", "ctrl+q")
        check(p.ended() == 0, "the player ended with an error")
    finally:
        listener.deregister("object:state-changed:focused")
        p.stop()


if __name__ == "__main__":
    sys.exit(main(screen_reader_reads, sys.argv))
