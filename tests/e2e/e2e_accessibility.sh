#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: what a screen reader reads over AT-SPI: the strips "Groups" and "Tasks", the text
# box "Task text", the status panels by role, each tab's alert state, and an alert date entry
# that tells its typed text without a name change at each blink.
# The accessibility bus needs a session bus of its own: the test runs inside dbus-run-session.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "missing tool: dbus-run-session (run test.sh)" >&2; exit 2; }
    E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

day() { date -d "$1" +%Y-%m-%d; }
# Group "Alerts" holds one task for each alert state; "Quiet" holds none.
e2e_write_dat '2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '4,"Alerts",1' \
    "\"Late\",#$(day yesterday)#,\"\"" \
    "\"Now\",#$(day today)#,\"\"" \
    "\"Soon\",#$(day tomorrow)#,\"\"" \
    '"None",#1962-01-01#,""' \
    '1,"Quiet",1' \
    '"Calm",#1962-01-01#,""'
e2e_start_jottero

/usr/bin/python3 "$(dirname "$0")/atspi_check.py" \
    "page tab list|Groups|Right-click on a tab for options" \
    "page tab list|Tasks|Right-click on a tab for options" "text|Task text|" \
    "frame|Status|" "frame|Alert|Alert Date. Click to set" \
    "frame|Alert date|Alert Date. Click to set, or press Ctrl+D" "frame|Date|" \
    "frame|Time|" \
    "page tab|Alerts|overdue, due today, due tomorrow" "page tab|Quiet|" \
    "page tab|Late|overdue" "page tab|Now|due today" "page tab|Soon|due tomorrow" \
    "page tab|None|" \
    || e2e_fail "the accessibility tree does not say what it should"

# Typing an alert date: the blinking cursor changes no name, and the typed text is what a screen
# reader reads from the panel. About ten blinks pass while it listens.
e2e_activate
xdotool key ctrl+d
xdotool type --delay 50 "1/2"
/usr/bin/python3 "$(dirname "$0")/atspi_quiet.py" 3 "1/2" \
    || e2e_fail "the alert date entry tells a screen reader the wrong things"
xdotool key Return

e2e_close
e2e_pass
