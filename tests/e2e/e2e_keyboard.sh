#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end, keyboard only: F2 renames the group, Shift+F10 opens the task strip's menu to
# rename the task, Ctrl+D types an alert date, Ctrl+Q saves and ends. Control keys typed into a
# name never reach the file; Ctrl+V pastes the clipboard's first line.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
command -v xclip >/dev/null || e2e_fail "missing tool: xclip (run test.sh)"

e2e_write_dat '2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"A",1' \
    '"TA",#1962-01-01#,"a"' \
    '1,"B",1' \
    '"TB",#1962-01-01#,"b"'
printf 'paste\nsecond line' | xclip -selection clipboard -i -loops 1 &
clip_pid=$!
e2e_start_jottero

# The commands start their entry once the key's event has been handled; the typing waits a
# moment for that.
settle() { sleep 0.5; }

# The group strip has the focus first. F2 renames the selected group.
xdotool key F2
settle
xdotool type --delay 30 "G"
xdotool key ctrl+a
xdotool type --delay 30 "X"
xdotool key ctrl+v
xdotool key Return
settle
wait "$clip_pid" 2>/dev/null || true

# Tab moves to the task strip; Shift+F10 opens its menu; the first entry renames the task.
xdotool key Tab
xdotool key shift+F10
e2e_wait_for 10 "the pop-up menu" e2e_popup_shown
xdotool key Down Return
e2e_wait_for 10 "the pop-up menu to close" e2e_popup_gone
settle
e2e_type_line "Renamed task"
settle

# Ctrl+D starts the alert date entry for the shown task.
year=$(($(date +%Y) + 1))
xdotool key ctrl+d
settle
e2e_type_line "12/24/$year"
settle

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
