#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: in a notebook over 1 MB, typing after the first save of a run goes to the journal
# in the state folder while the file stays as it is; a kill -9 then loses nothing, as the next
# start replays the journal and writes the file whole; the notebook's folder gains nothing.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

HEADER='2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0'
LONG=$(head -c 1200000 /dev/zero | tr '\0' x)

# The notebook's lines with the first task's text.
notebook() {
    printf '%s\n' "$HEADER" '1,"G",1' "\"T1\",#1962-01-01#,\"$1\"" '1,"Big",1' \
        "\"B1\",#1962-01-01#,\"$LONG\""
}
mapfile -t start_lines < <(notebook "one")
mapfile -t first_lines < <(notebook "one first")
mapfile -t second_lines < <(notebook "one first second")

holds() {
    printf '%s\r\n' "$@" >"$E2E_DIR/wanted.dat"
    cmp -s "$E2E_DIR/wanted.dat" "$E2E_WORK/Jottero.dat"
}
JOURNALS="$E2E_HOME/.local/state/jottero/journal"
journal() { find "$JOURNALS" -maxdepth 1 -name '*.journal' 2>/dev/null | head -n 1; }
# A journal of more than its 64-byte header.
journal_has_records() {
    local j
    j=$(journal)
    [ -n "$j" ] && (($(stat -c %s "$j") > 64))
}

e2e_write_dat "${start_lines[@]}"
e2e_start_jottero
e2e_click 1 text
xdotool key ctrl+End
xdotool type --delay 30 " first"
# The first save of a run writes the file whole.
e2e_wait_for 10 "the autosave to write the file" holds "${first_lines[@]}"
inode=$(stat -c %i "$E2E_WORK/Jottero.dat")
e2e_wait_for 10 "a fresh journal" test -n "$(journal)"

xdotool type --delay 30 " second"
e2e_wait_for 10 "the typing to reach the journal" journal_has_records
[ "$(stat -c %i "$E2E_WORK/Jottero.dat")" = "$inode" ] || e2e_fail "the file was rewritten"
holds "${first_lines[@]}" || e2e_fail "the file changed while the journal took the typing"

# As a crash or a power cut would end it.
kill -9 "$JOTTERO_PID"
wait "$JOTTERO_PID" 2>/dev/null || true
JOTTERO_PID=""

# The next start applies the journal and writes the file whole before showing the window.
e2e_start_jottero
e2e_expect_dat "${second_lines[@]}"
(($(stat -c %s "$(journal)") == 64)) || e2e_fail "the journal was not started afresh"
listing=$(find "$E2E_WORK" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')
[ "$listing" = "Jottero.dat Jottero.dat~ " ] || e2e_fail "the notebook's folder holds: $listing"
aside=$(find "$JOURNALS" -mindepth 1 ! -name '*.journal' -printf '%f ')
[ -z "$aside" ] || e2e_fail "the state folder's journals: $aside"
e2e_close
e2e_expect_dat "${second_lines[@]}"

e2e_pass
