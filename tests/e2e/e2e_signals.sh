#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: SIGTERM, SIGHUP and SIGINT end jottero as a close does, whatever is open, without
# asking anything: within 5 seconds and with exit status 0, the typed text, a name or alert date
# being typed and the placement are saved, and a version another program wrote meanwhile is
# kept beside the notebook as Jottero.dat.other.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

settings="$E2E_HOME/.config/Jottero/Jottero.conf"
header='1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0'
year=$(($(date +%Y) + 1))

# Sends a signal to jottero; fails unless it ends within 5 s with exit status 0.
end_with_signal() {
    local signal=$1
    local start=$EPOCHREALTIME
    kill "-$signal" "$JOTTERO_PID"
    local deadline=$((SECONDS + 6))
    until e2e_process_ended "$JOTTERO_PID"; do
        ((SECONDS < deadline)) || e2e_fail "jottero did not end within 5s of SIG$signal"
        sleep 0.02
    done
    local took
    took=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
    awk -v t="$took" 'BEGIN { exit !(t <= 5) }' || e2e_fail "jottero took ${took}s to end after SIG$signal"
    local rc=0
    wait "$JOTTERO_PID" || rc=$?
    JOTTERO_PID=""
    [ "$rc" -eq 0 ] || e2e_fail "jottero ended with exit status $rc after SIG$signal"
    e2e_log "SIG$signal ended jottero in ${took}s"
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

saved() { grep -qF "$1" "$E2E_WORK/Jottero.dat"; }

# Another program replaces the notebook, as a sync tool does: a new file renamed over it.
write_theirs() {
    printf '%s\r\n' "$header" '1,"Theirs",1' '"Their task",#1962-01-01#,"their text"' \
        >"$E2E_WORK/.theirs.part"
    mv "$E2E_WORK/.theirs.part" "$E2E_WORK/Jottero.dat"
}

expect_theirs_kept() {
    printf '%s\r\n' "$header" '1,"Theirs",1' '"Their task",#1962-01-01#,"their text"' \
        >"$E2E_DIR/theirs.dat"
    cmp -s "$E2E_DIR/theirs.dat" "$E2E_WORK/Jottero.dat.other" \
        || e2e_fail "the other program's version is not kept as Jottero.dat.other: $(ls -A "$E2E_WORK")"
}

# Types into the text box, at the end of the text (the click lies below it).
type_text() {
    e2e_click 1 text
    xdotool type --delay 30 "$1"
}

# Each case: the signal, then what is open or changed when it comes.
cases=(
    "TERM typed" "HUP typed" "INT typed"
    "TERM rename" "HUP rename"
    "TERM alert" "HUP alert"
    "TERM changed" "HUP changed"
    "TERM changed-typed" "HUP changed-typed"
)
for case in "${cases[@]}"; do
    read -r signal situation <<<"$case"
    e2e_log "case: SIG$signal, $situation"
    rm -f "$settings" "$E2E_WORK"/Jottero.dat*
    e2e_write_dat "$header" '1,"Group 1",1' '"Task 1",#1962-01-01#,""'
    e2e_start_jottero
    group='Group 1'
    alert='1962-01-01'
    text=''
    case "$situation" in
    typed)
        type_text "typed before the end"
        text='typed before the end'
        ;;
    rename | alert)
        type_text "before the entry"
        text='before the entry'
        if [ "$situation" = rename ]; then
            e2e_popup_choose 1 group_strip 12
        else
            e2e_click 1 panel 3
        fi
        # The text typed before the entry is saved while the entry is open.
        e2e_wait_for 10 "the text typed before the entry to be saved" saved "$text"
        if [ "$situation" = rename ]; then
            xdotool type --delay 30 "Away"
            group='Away'
        else
            xdotool type --delay 30 "12/24/$year"
            alert="$year-12-24"
        fi
        ;;
    changed)
        write_theirs
        ;;
    changed-typed)
        type_text "first"
        e2e_wait_for 10 "the first typing to be saved" saved "first"
        write_theirs
        xdotool type --delay 30 " second"
        text='first second'
        ;;
    esac
    end_with_signal "$signal"
    expect_placement_stored "$signal"
    e2e_expect_dat "$header" "1,\"$group\",1" "\"Task 1\",#$alert#,\"$text\""
    case "$situation" in
    changed*) expect_theirs_kept ;;
    *) [ ! -e "$E2E_WORK/Jottero.dat.other" ] || e2e_fail "a Jottero.dat.other though nothing changed" ;;
    esac
done

e2e_pass
