# SPDX-License-Identifier: MIT
"""A solver without a mouse: a small puzzle solved, checked and closed from
the keyboard alone. No pointer event is sent; the window gets the keyboard
the way a window manager gives it to a new window.

    e2e_keyboard.py RUNKELVO-PACK PLAYER minicat.txt
"""

import sys

from e2e_support import Player, check, main, progress_text, read_grid, wait_for, windows, xdo

# minicat, CAT# / A#OX / RATE / #TEN. After a word is typed to its end no
# word is selected: Down in the focused ACROSS list selects its first entry
# (1 across, CAT) and the arrows walk the grid from there.
STEPS = [
    ("key", "Tab", "Down"), ("type", "cat"),                       # 1 across
    ("key", "End"), ("type", "ten"),                               # 7 across, the list's last entry
    ("key", "Down", "Down"), ("type", "ar"),                       # 1 down from row 2
    ("key", "Down", "Right", "Right", "Down"), ("type", "ote"),    # 2 down from row 2
    ("key", "Down", "Down", "Down", "Right"), ("type", "ate"),     # 5 across from column 2
    ("key", "Down", "Right", "Right", "Down", "Right"),            # 3 across from column 4: Fill Letter
    ("key", "ctrl+l"),
]


def keyboard_only(pack, player, puzzle):
    rows = read_grid(puzzle)
    p = Player(pack, player, puzzle, "keys")
    try:
        xdo("windowfocus", "--sync", p.window)

        # Help opens and closes on F1 (in whichever window has the keyboard).
        xdo("key", "F1")
        wait_for(lambda: windows("^Tavrindle Player Help$"), "the help window after F1")
        xdo("key", "F1")
        wait_for(lambda: not windows("^Tavrindle Player Help$"), "the help window to close after F1 again")
        xdo("windowfocus", "--sync", p.window)

        # Checked while incomplete: the message, dismissed with Return.
        xdo("key", "ctrl+Return")
        box = wait_for(lambda: windows("^%s$" % p.title), "the message box after Ctrl+Return")
        xdo("windowfocus", "--sync", box[0], "key", "Return")
        wait_for(lambda: not windows("^%s$" % p.title), "the message box to close")
        xdo("windowfocus", "--sync", p.window)

        for step in STEPS:
            if step[0] == "key":
                xdo("key", "--delay", "30", *step[1:])
            else:
                xdo("type", "--delay", "30", step[1])
        # The last two squares: 2 down's T (column 2, row 4) and 4 down's N.
        xdo("key", "--delay", "30", "Down", "Down", "Down", "Right", "Down")
        xdo("type", "t")
        xdo("key", "--delay", "30", "Down", "Right", "Right", "Down", "Right", "Down", "Down")
        xdo("type", "n")

        # A right grid: Ctrl+Return celebrates, with no message box.
        xdo("key", "ctrl+Return")
        for _ in range(20):
            check(not windows("^%s$" % p.title), "a message box appeared for a right grid")
            xdo("sleep", "0.1")

        # Ctrl+Q closes and saves every letter.
        xdo("key", "ctrl+q")
        check(p.ended() == 0, "the player ended with an error")
        saved = p.progress()
        check(saved == progress_text(rows), "saved %r, the solution is %r" % (saved, progress_text(rows)))
    finally:
        p.stop()


if __name__ == "__main__":
    sys.exit(main(keyboard_only, sys.argv))
