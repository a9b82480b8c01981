#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: a task text that is one line of a million characters without a space (a pasted
# blob of data) shows in a few seconds, not minutes; keys typed at its start and in its middle
# (over a stretch found with the find bar that spans a break between two of the pieces the text
# box holds the line in) are saved with every other character of the line unchanged, and SIGTERM
# ends jottero with status 0.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# Letters and digits, seeded, so the line is the same on every run.
blob=$(awk 'BEGIN {
    srand(29); s = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    for (i = 0; i < 1000000; ++i) printf "%s", substr(s, int(rand() * 62) + 1, 1)
}')
((${#blob} == 1000000)) || e2e_fail "the line holds ${#blob} characters"
head='1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0'
e2e_write_dat "$head" '1,"Group 1",1' "\"Task 1\",#1962-01-01#,\"$blob\""

started=$(date +%s%N)
e2e_start_jottero
shown_ms=$((($(date +%s%N) - started) / 1000000))
# The processor time the program spent until then: on a machine shared with other builds the
# wall time says more about them than about jottero.
read -r -a stat <"/proc/$JOTTERO_PID/stat"
ticks=$(getconf CLK_TCK)
cpu_ms=$(((stat[13] + stat[14]) * 1000 / ticks))
e2e_log "the window showed after ${shown_ms} ms, ${cpu_ms} ms of processor time"
# A generous bound: laid out in quadratic time the line took close to a minute.
((cpu_ms <= 5000)) || e2e_fail "the window took ${cpu_ms} ms of processor time to show"

# A click into the text box, then the key at the start of the text.
e2e_click 1 text
xdotool key ctrl+Home Z
saved_with_key() {
    [ "$(head -c 200 "$E2E_WORK/Jottero.dat" | tail -n 1 | head -c 30)" = "\"Task 1\",#1962-01-01#,\"Z${blob:0:6}" ]
}
# Autosave writes the key about two seconds after it was typed.
e2e_wait_for 20 "the typed key in Jottero.dat" saved_with_key

# In the middle: twelve characters around a break between two pieces (a line without spaces is
# cut every 1024 characters), found, typed over, one key taken back and another typed.
at=$((488 * 1024 - 6))
query=${blob:at:12}
(($(grep -o -i -- "$query" <<<"$blob" | wc -l) == 1)) || e2e_fail "the stretch to find is not unique"
xdotool key ctrl+f
xdotool type --delay 40 "$query"
xdotool key Return
xdotool type --delay 40 -- "-=-"
xdotool key BackSpace
xdotool type --delay 40 -- "+"
saved_in_middle() { grep -q -F -- "-=+" "$E2E_WORK/Jottero.dat"; }
e2e_wait_for 20 "the keys typed in the middle in Jottero.dat" saved_in_middle

kill -TERM "$JOTTERO_PID"
deadline=$((SECONDS + 10))
until e2e_process_ended "$JOTTERO_PID"; do
    ((SECONDS < deadline)) || e2e_fail "jottero did not end within 10s of SIGTERM"
    sleep 0.05
done
rc=0
wait "$JOTTERO_PID" || rc=$?
JOTTERO_PID=""
[ "$rc" -eq 0 ] || e2e_fail "jottero ended with exit status $rc after SIGTERM"

expected="$E2E_DIR/expected.dat"
typed="Z${blob:0:at}-=+${blob:at+12}"
printf '%s\r\n' "$head" '1,"Group 1",1' "\"Task 1\",#1962-01-01#,\"$typed\"" >"$expected"
cmp -s "$expected" "$E2E_WORK/Jottero.dat" || e2e_fail "Jottero.dat differs from the line as typed"
e2e_pass
