#!/usr/bin/env bash
# End-to-end: SIGTERM, SIGHUP and SIGINT end jottero as a close does: the typed text reaches the
# data file, the placement reaches the settings file, and the exit status is 0.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

settings="$E2E_HOME/.config/Jottero/Jottero.conf"

# Sends a signal to jottero and waits for its end; fails unless it exits with status 0.
end_with_signal() {
    local signal=$1
    kill "-$signal" "$JOTTERO_PID"
    local deadline=$((SECONDS + 20))
    until e2e_process_ended "$JOTTERO_PID"; do
        ((SECONDS < deadline)) || e2e_fail "jottero did not end within 20s of SIG$signal"
        sleep 0.05
    done
    local rc=0
    wait "$JOTTERO_PID" || rc=$?
    JOTTERO_PID=""
    [ "$rc" -eq 0 ] || e2e_fail "jottero ended with exit status $rc after SIG$signal"
}

expect_placement_stored() {
    [ -f "$settings" ] || e2e_fail "no settings file at $settings after SIG$1"
    local key
    for key in MainLeft MainTop MainWidth MainHeight; do
        awk -v key="$key" '
            /^\[/ { inSettings = ($0 == "[Settings]") }
            inSettings && $0 ~ "^" key "=-?[0-9]+(\\.[0-9]+)?$" { found = 1 }
            END { exit !found }' "$settings" \
            || { cat "$settings" >&2; e2e_fail "no numeric $key under [Settings] after SIG$1"; }
    done
}

e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,""'

# Each round starts without stored placement, types at the end of the text (the click lies
# below it) and ends by a signal instead of a close.
round=0
text=''
for signal in TERM HUP INT; do
    round=$((round + 1))
    rm -f "$settings"
    e2e_start_jottero
    e2e_click 1 text
    xdotool type --delay 30 "r$round "
    text="${text}r$round "
    # The keys reach the window through the X server; a close that comes after them sees them.
    sleep 0.5
    end_with_signal "$signal"
    expect_placement_stored "$signal"
    e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
        '1,"Group 1",1' \
        "\"Task 1\",#1962-01-01#,\"$text\""
done

e2e_pass
