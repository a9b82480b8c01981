#!/usr/bin/env bash
# End-to-end: one program per notebook. A second start in the folder of an open notebook opens
# no window and exits 0 at once, leaving the first one's work alone; a first program that does
# not answer makes the second say so in a box; a lock left by a killed program does not block.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

SECOND_PID=""

# Starts another jottero in the same folder, with the same home and runtime folder.
start_second() {
    env -C "$E2E_WORK" HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" \
        XDG_RUNTIME_DIR="$E2E_DIR/runtime" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 \
        QT_QPA_PLATFORM=xcb "$JOTTERO_BIN" >"$E2E_DIR/second.log" 2>&1 &
    SECOND_PID=$!
}

second_ended() { e2e_process_ended "$SECOND_PID"; }

# Waits for the second program's end and sets SECOND_RC to its exit status.
wait_second() {
    e2e_wait_for "$1" "the second jottero to end" second_ended
    SECOND_RC=0
    wait "$SECOND_PID" || SECOND_RC=$?
    SECOND_PID=""
}

first_minimized() { ! e2e_find_window; }

main_windows() {
    xdotool search --onlyvisible --name '^Jottero V2\.0$' 2>/dev/null | wc -l
}

in_use_box_shown() {
    xdotool search --onlyvisible --pid "$SECOND_PID" --name '^Jottero$' >/dev/null 2>&1
}

e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,""'
cp "$E2E_WORK/Jottero.dat" "$E2E_DIR/original.dat"

# A second start while the first runs with typing of its own.
e2e_start_jottero
e2e_click 1 text
xdotool type --delay 30 "typed in the first"
# Minimized first, so that coming to the front can be seen.
xdotool windowminimize "$JOTTERO_WID"
e2e_wait_for 10 "the first window to be minimized" first_minimized
# The first saves its typing by itself once it loses the focus; the second must add nothing.
autosaved() { grep -q 'typed in the first' "$E2E_WORK/Jottero.dat"; }
e2e_wait_for 10 "the first to save its typing" autosaved
cp "$E2E_WORK/Jottero.dat" "$E2E_DIR/original.dat"
start_second
wait_second 10
[ "$SECOND_RC" -eq 0 ] || e2e_fail "the second jottero ended with exit status $SECOND_RC"
e2e_wait_for 10 "the first window to come back to the front" e2e_find_window
[ "$(main_windows)" -eq 1 ] || e2e_fail "$(main_windows) main windows are open, not one"
cmp -s "$E2E_DIR/original.dat" "$E2E_WORK/Jottero.dat" || e2e_fail "the second start wrote the data file"
# Nothing of the lock lies next to the notebook (its previous version is kept beside it).
[ "$(ls -A "$E2E_WORK" | grep -vx 'Jottero.dat~' | tr '\n' ' ')" = "Jottero.dat " ] \
    || e2e_fail "stray files next to Jottero.dat: $(ls -A "$E2E_WORK")"

e2e_close
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,"typed in the first"'
cp "$E2E_WORK/Jottero.dat" "$E2E_DIR/saved.dat"

# A first program that does not answer: the second says the notebook is in use and ends
# without touching the file.
e2e_start_jottero
kill -STOP "$JOTTERO_PID"
start_second
e2e_wait_for 20 "the box saying the notebook is in use" in_use_box_shown
box=$(xdotool search --onlyvisible --pid "$SECOND_PID" --name '^Jottero$' | head -n 1)
box_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
xdotool windowactivate "$box" >/dev/null 2>&1 || true
e2e_wait_for 10 "the box to take the focus" box_has_focus
xdotool key Return
wait_second 10
[ "$SECOND_RC" -ne 0 ] || e2e_fail "the second jottero ended with status 0 though it opened nothing"
kill -CONT "$JOTTERO_PID"
cmp -s "$E2E_DIR/saved.dat" "$E2E_WORK/Jottero.dat" || e2e_fail "the refused start wrote the data file"
e2e_close

# A program killed outright leaves its lock behind; the next start takes it over.
e2e_start_jottero
kill -9 "$JOTTERO_PID"
wait "$JOTTERO_PID" 2>/dev/null || true
JOTTERO_PID=""
ls "$E2E_DIR"/runtime/jottero-*.lock >/dev/null 2>&1 || e2e_fail "the killed program left no lock to take over"
e2e_start_jottero
e2e_close
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,"typed in the first"'

e2e_pass
