#!/usr/bin/python3
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that captions are shown whole: for each control, the width it is shown at (read over
AT-SPI, as a screen reader's magnifier would) against the width its caption needs (measured by
the caption_width helper on the same display, in the control's font).

Usage: atspi_widths.py HELPER "role|name|font"...   font empty for the application's font, or
"Family,points". Waits up to 15 s for every control to be shown.
"""
import subprocess
import sys
import time

import pyatspi


def shown_widths(node, out, depth=0):
    if node is None or depth > 30:
        return out
    try:
        try:
            extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if extents.width > 0 and extents.height > 0:
                out.setdefault((node.getRoleName(), node.name or ""), []).append(extents.width)
        except NotImplementedError:  # the application itself has no place on the screen
            pass
        for i in range(node.childCount):
            shown_widths(node.getChildAtIndex(i), out, depth + 1)
    except Exception:  # a node that went away while being read
        pass
    return out


def jottero_widths():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and (app.name or "").lower() == "jottero":
            return shown_widths(app, {})
    return {}


def main():
    helper = sys.argv[1]
    wanted = [tuple(arg.split("|", 2)) for arg in sys.argv[2:]]
    deadline = time.monotonic() + 15
    while True:
        shown = jottero_widths()
        missing = [w for w in wanted if (w[0], w[1]) not in shown]
        if not missing:
            break
        if time.monotonic() > deadline:
            for w in missing:
                print("not shown: %s | %s" % (w[0], w[1]), file=sys.stderr)
            return 1
        time.sleep(0.2)
    lines = "".join("%s|%s|%s\n" % (role, font, name) for role, name, font in wanted)
    needed = subprocess.run([helper], input=lines, capture_output=True, text=True,
                            check=True).stdout.split()
    cut = 0
    for (role, name, font), need in zip(wanted, needed):
        need = int(need)
        width = min(shown[(role, name)])
        verdict = "ok" if 0 < need <= width else "CUT"
        cut += verdict != "ok"
        print("%-4s %-13s %-40s needs %4d, shown %4d" % (verdict, role, repr(name), need, width))
    if len(needed) != len(wanted):
        print("the helper measured %d of %d captions" % (len(needed), len(wanted)), file=sys.stderr)
        return 1
    return 1 if cut else 0


if __name__ == "__main__":
    sys.exit(main())
