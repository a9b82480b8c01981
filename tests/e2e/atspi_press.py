#!/usr/bin/python3
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Presses a control of Jottero through AT-SPI, as a screen reader user would.

Usage: atspi_press.py "role|name"   waits up to 15 s for the control to be shown.
"""
import sys
import time

import pyatspi


def find(node, role, name, depth=0):
    if node is None or depth > 30:
        return None
    try:
        if node.getRoleName() == role and (node.name or "") == name:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), role, name, depth + 1)
            if found is not None:
                return found
    except Exception:  # a node that went away while being read
        pass
    return None


def main():
    role, name = sys.argv[1].split("|", 1)
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and (app.name or "").lower() == "jottero":
                control = find(app, role, name)
                if control is not None:
                    control.queryAction().doAction(0)
                    return 0
        time.sleep(0.2)
    print("no %s named %r to press" % (role, name), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
