#!/usr/bin/python3
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Listens to Jottero over AT-SPI while an alert date is typed and its cursor blinks.

Usage: atspi_quiet.py SECONDS TYPED
Waits until an editable text named "Alert date" holds exactly TYPED, then fails when any of
Jottero's objects changes its name during SECONDS (a screen reader would speak each one).
"""
import sys
import time

import pyatspi
from gi.repository import GLib


def jottero_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and (app.name or "").lower() == "jottero":
            return app
    return None


def find(node, role, name, depth=0):
    if node is None or depth > 30:
        return None
    try:
        if node.getRoleName() == role and node.name == name:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), role, name, depth + 1)
            if found is not None:
                return found
    except Exception:  # a node that went away while being read
        pass
    return None


def typed_shows(app, typed):
    entry = find(app, "text", "Alert date")
    if entry is None:
        return False
    try:
        text = entry.queryText()
        return text.getText(0, text.characterCount) == typed
    except Exception:
        return False


def main():
    seconds, typed = float(sys.argv[1]), sys.argv[2]
    deadline = time.monotonic() + 10
    app = jottero_app()
    # The entry names the panel once, when it starts; listening begins once the typed text shows.
    while app is None or not typed_shows(app, typed):
        if time.monotonic() > deadline:
            print("no editable text named 'Alert date' came to hold %r" % typed, file=sys.stderr)
            return 1
        time.sleep(0.1)
        app = app or jottero_app()
    # The status bar's clock renames its label when the minute turns, as it should: listening
    # starts just after that turn when it would fall within the time listened.
    left = 60 - time.time() % 60
    if left < seconds + 1:
        time.sleep(left + 0.5)
    renamed = []

    def heard(event):
        try:
            if event.source.getApplication() == app:
                renamed.append("%s %r" % (event.source.getRoleName(), event.any_data))
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()
    if renamed:
        print("names changed while the cursor blinked:", file=sys.stderr)
        for line in renamed:
            print("  " + line, file=sys.stderr)
        return 1
    if not typed_shows(app, typed):
        print("the alert date no longer holds %r" % typed, file=sys.stderr)
        return 1
    print("no name changed in %.1f s; the alert date holds %r" % (seconds, typed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
