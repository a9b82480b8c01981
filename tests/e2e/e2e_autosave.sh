#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: typed text, a dragged task and a sort reach the file a moment after the user stops,
# so a kill -9 loses nothing; with no change the file is not written at all.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

HEADER='1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0'

start_three_tasks() {
    e2e_write_dat "$HEADER" \
        '3,"G",1' \
        '"T1",#1962-01-01#,"one"' \
        '"T2",#1962-01-01#,"two"' \
        '"T3",#1962-01-01#,"three"'
    e2e_start_jottero
}

# Whether the data file holds exactly the given lines, each ended by CR LF.
holds() {
    printf '%s\r\n' "$@" >"$E2E_DIR/wanted.dat"
    cmp -s "$E2E_DIR/wanted.dat" "$E2E_WORK/Jottero.dat"
}

# Waits (at most 10 s) until the autosave has written the given lines.
saved() { e2e_wait_for 10 "the autosave to write the file" holds "$@"; }

# Ends jottero as a crash or a power cut would: nothing runs after this.
kill_hard() {
    kill -9 "$JOTTERO_PID"
    wait "$JOTTERO_PID" 2>/dev/null || true
    JOTTERO_PID=""
}

# 1. Typing into the text box, then a pause.
start_three_tasks
e2e_click 1 text
xdotool key ctrl+End
xdotool type --delay 30 " typed"
typed=("$HEADER" '3,"G",1' '"T1",#1962-01-01#,"one typed"' '"T2",#1962-01-01#,"two"'
    '"T3",#1962-01-01#,"three"')
saved "${typed[@]}"
kill_hard
e2e_expect_dat "${typed[@]}"

# 2. Dragging the first task tab onto the third.
start_three_tasks
e2e_point task_tab 1
from_x=$PX
from_y=$PY
e2e_point task_tab 3
to_x=$PX
xdotool mousemove "$from_x" "$from_y"
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((from_x + (to_x - from_x) * step / 8)) "$from_y"
    sleep 0.03
done
xdotool mouseup 1
dragged=("$HEADER" '3,"G",3' '"T2",#1962-01-01#,"two"' '"T3",#1962-01-01#,"three"'
    '"T1",#1962-01-01#,"one"')
saved "${dragged[@]}"
kill_hard
e2e_expect_dat "${dragged[@]}"

# 3. "Sort Alphabetically", the third entry of the group pop-up menu.
e2e_write_dat '2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Zeta",1' \
    '"TZ",#1962-01-01#,"z"' \
    '1,"Alpha",1' \
    '"TA",#1962-01-01#,"a"'
e2e_start_jottero
e2e_popup_choose 3 group_strip 12
sorted=('2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' '1,"Alpha",1' '"TA",#1962-01-01#,"a"'
    '1,"Zeta",1' '"TZ",#1962-01-01#,"z"')
saved "${sorted[@]}"
kill_hard
e2e_expect_dat "${sorted[@]}"

# 4. Idle: shown, looked at, left alone; the file is not written.
start_three_tasks
e2e_click 1 task_tab 2
before=$(stat -c %.9Y "$E2E_WORK/Jottero.dat")
# Nothing to wait for here: the test is that nothing happens over several autosave delays.
sleep 10
after=$(stat -c %.9Y "$E2E_WORK/Jottero.dat")
[ "$before" = "$after" ] || e2e_fail "the file was written while nothing changed ($before -> $after)"
kill_hard

e2e_pass
