#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end, keyboard only: F2 renames the group, Shift+F10 opens the task strip's menu to
# rename the task, Ctrl+D types an alert date, Ctrl+Q saves and ends. Control keys typed into a
# name never reach the file; Ctrl+V pastes the clipboard's first line. Each entry's start is read
# from the status panel as a screen reader reads it (AT-SPI), which needs a session bus of its
# own: the test runs inside dbus-run-session.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "missing tool: dbus-run-session (run test.sh)" >&2; exit 77; }
    E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
command -v xclip >/dev/null || e2e_fail "missing tool: xclip (run test.sh)"

e2e_write_dat '2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"A",1' \
    '"TA",#1962-01-01#,"a"' \
    '1,"B",1' \
    '"TB",#1962-01-01#,"b"'
printf 'paste\nsecond line' | xclip -selection clipboard -i -loops 1 &
clip_pid=$!
e2e_start_jottero

# The commands start their entry once the key's event has been handled; the typing waits until
# the status panel says the entry runs.
status_says() {
    /usr/bin/python3 "$(dirname "$0")/atspi_check.py" "label|$1|" >/dev/null \
        || e2e_fail "the status panel never said: $1"
}
# Every entry saves the notebook as it ends: then the file holds what it typed.
file_has() { grep -qF -- "$1" "$E2E_WORK/Jottero.dat"; }

# The group strip has the focus first. F2 renames the selected group.
xdotool key F2
status_says "Enter new name"
xdotool type --delay 30 "G"
xdotool key ctrl+a
xdotool type --delay 30 "X"
xdotool key ctrl+v
xdotool key Return
e2e_wait_for 10 "the renamed group in the file" file_has '"GXpaste"'
wait "$clip_pid" 2>/dev/null || true

# Tab moves to the task strip; Shift+F10 opens its menu; the first entry renames the task.
xdotool key Tab
xdotool key shift+F10
e2e_wait_for 10 "the pop-up menu" e2e_popup_shown
xdotool key Down Return
e2e_wait_for 10 "the pop-up menu to close" e2e_popup_gone
status_says "Enter new name"
e2e_type_line "Renamed task"
e2e_wait_for 10 "the renamed task in the file" file_has '"Renamed task"'

# Ctrl+D starts the alert date entry for the shown task.
year=$(($(date +%Y) + 1))
xdotool key ctrl+d
status_says "Enter alert date"
e2e_type_line "12/24/$year"
e2e_wait_for 10 "the alert date in the file" file_has "#$year-12-24#"

# Ctrl+Q saves and ends the program.
xdotool key ctrl+q
deadline=$((SECONDS + 20))
until e2e_process_ended "$JOTTERO_PID"; do
    ((SECONDS < deadline)) || e2e_fail "jottero did not end within 20s of Ctrl+Q"
    sleep 0.05
done
rc=0
wait "$JOTTERO_PID" || rc=$?
JOTTERO_PID=""
[ "$rc" -eq 0 ] || e2e_fail "jottero ended with exit status $rc"

e2e_expect_dat '2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"GXpaste",1' \
    "\"Renamed task\",#$year-12-24#,\"a\"" \
    '1,"B",1' \
    '"TB",#1962-01-01#,"b"'

e2e_pass
