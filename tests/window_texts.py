#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a window shows, as its accessibility tree gives it to a screen reader.

    window_texts.py TITLE

Prints the name of every object shown in the window titled TITLE, one a
line, in the order of the tree; exits 1 if no such window is there (yet).
"""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Rows beyond what a test looks at are not walked: a table of many cells
# would take long, and a screen reader reads only what is shown either way.
MAX_CHILDREN = 200


def walk(node, out, depth=0):
    if node is None or depth > 30:
        return
    if not node.get_state_set().contains(Atspi.StateType.SHOWING):
        return
    name = node.get_name() or ""
    if name:
        out.append(" ".join(name.split("\n")))
    for i in range(min(node.get_child_count(), MAX_CHILDREN)):
        walk(node.get_child_at_index(i), out, depth + 1)


def main():
    title = sys.argv[1]
    Atspi.set_timeout(2000, 5000)
    desktop = Atspi.get_desktop(0)
    for a in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(a)
        if app is None:
            continue
        for w in range(app.get_child_count()):
            window = app.get_child_at_index(w)
            if window is not None and window.get_name() == title:
                out = []
                walk(window, out)
                print("\n".join(out))
                return 0
    return 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except gi.repository.GLib.Error as error:
        print(error, file=sys.stderr)
        sys.exit(1)
