#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: Ctrl+F, a word typed, Enter: the found task is shown with the word selected, so a
# letter typed next replaces exactly that word in that task. The found line is read as a screen
# reader reads it (AT-SPI), which needs a session bus of its own: the test runs inside
# dbus-run-session.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "missing tool: dbus-run-session (run test.sh)" >&2; exit 77; }
    E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

# The word is in the second task of the second group, which is not the one shown at start;
# the decoys hold parts of it or sit in other fields.
e2e_write_dat '3,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '2,"Home",1' \
    '"Mail",#1962-01-01#,"post the letters"' \
    '"Marm",#1962-01-01#,"marmot and marmite"' \
    '2,"Pantry",1' \
    '"Bread",#1962-01-01#,"flour"' \
    '"Jam",#1962-01-01#,"buy Marmalade today"' \
    '1,"Garden",1' \
    '"Seeds",#1962-01-01#,"sow the beans"'
e2e_start_jottero

xdotool key ctrl+f
xdotool type --delay 40 "marmalade"
/usr/bin/python3 "$(dirname "$0")/atspi_check.py" \
    "text|Find in all tasks|" "list|Found tasks|" "label|Results: 1 of 1|" \
    "list item|Pantry, Jam, buy Marmalade today|" \
    || e2e_fail "the find bar does not show the one found task"
xdotool key Return
# The found word is selected in the task's text: typing replaces it.
xdotool type --delay 40 "X"
e2e_close
e2e_expect_dat '3,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '2,"Home",1' \
    '"Mail",#1962-01-01#,"post the letters"' \
    '"Marm",#1962-01-01#,"marmot and marmite"' \
    '2,"Pantry",2' \
    '"Bread",#1962-01-01#,"flour"' \
    '"Jam",#1962-01-01#,"buy X today"' \
    '1,"Garden",1' \
    '"Seeds",#1962-01-01#,"sow the beans"'
e2e_pass
