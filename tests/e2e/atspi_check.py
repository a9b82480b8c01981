#!/usr/bin/python3
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads Jottero's accessibility tree as a screen reader does (AT-SPI) and checks what it tells.

Usage: atspi_check.py EXPECTATIONS...   each "role|name|description" must appear in the tree
(role as AT-SPI names it, e.g. "page tab list"; description may be left empty after the bar).
Waits up to 15 s for the application to show up and hold everything expected.
"""
import sys
import time

import pyatspi


def walk(node, depth=0, out=None):
    out = [] if out is None else out
    if node is None or depth > 30:
        return out
    try:
        out.append((node.getRoleName(), node.name or "", node.description or ""))
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1, out)
    except Exception:  # a node that went away while being read
        pass
    return out


def jottero_tree():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and (app.name or "").lower() == "jottero":
            return walk(app)
    return []


def main():
    wanted = [tuple(arg.split("|", 2)) for arg in sys.argv[1:]]
    deadline = time.monotonic() + 15
    while True:
        tree = jottero_tree()
        missing = [w for w in wanted if w not in tree]
        if not missing:
            print("accessibility tree holds all %d expected nodes" % len(wanted))
            return 0
        if time.monotonic() > deadline:
            print("missing from the accessibility tree:", file=sys.stderr)
            for w in missing:
                print("  %s | %s | %s" % w, file=sys.stderr)
            print("the tree as read:", file=sys.stderr)
            for node in tree:
                print("  %s | %s | %s" % node, file=sys.stderr)
            return 1
        time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(main())
