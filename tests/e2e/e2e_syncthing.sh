#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end with a real sync engine: two Syncthing instances linked over loopback only, each
# syncing its own folder with a Jottero open on it. A text typed on one side reaches the other;
# edits typed on both sides while the link is paused end up in both notebooks, byte for byte the
# same; the same task edited on both keeps both versions; the conflict copies Syncthing makes
# are merged in and gone on both sides.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
if ! command -v syncthing >/dev/null 2>&1 || ! command -v curl >/dev/null 2>&1; then
    e2e_log "SKIP: syncthing (Debian package syncthing) or curl is not installed"
    exit 77
fi
e2e_begin "$@"

HERE=$(cd "$(dirname "$0")" && pwd)
API_KEY=jottero-e2e-$RANDOM$RANDOM
declare -A ST_PID ST_GUI ST_ID J_PID J_WID FOLDER

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

stop_all() {
    local side
    for side in a b; do
        [ -n "${J_PID[$side]:-}" ] && [ "${J_PID[$side]}" != "$JOTTERO_PID" ] && e2e_stop_pid "${J_PID[$side]}"
        [ -n "${ST_PID[$side]:-}" ] && e2e_stop_pid "${ST_PID[$side]}"
    done
    return 0
}
end_all() {
    local status=$?
    stop_all
    (exit "$status")
    e2e_cleanup
}
trap end_all EXIT

api() { # api SIDE METHOD PATH
    curl -fsS -X "$2" -H "X-API-Key: $API_KEY" "http://127.0.0.1:${ST_GUI[$1]}$3"
}

connected() { # connected SIDE PEER_ID
    api "$1" GET /rest/system/connections | python3 -c \
        'import json, sys; print(json.load(sys.stdin)["connections"].get(sys.argv[1], {}).get("connected", False))' \
        "$2" | grep -qx True
}

# 1. Two engines, their own homes and ports, the one folder shared between them.
declare -A LISTEN
for side in a b; do
    FOLDER[$side]="$E2E_DIR/notes-$side"
    mkdir -p "${FOLDER[$side]}/.stfolder" "$E2E_DIR/home-$side/.config"
    syncthing generate --home="$E2E_DIR/st-$side" --no-default-folder --skip-port-probing \
        >"$E2E_DIR/st-$side.generate.log" 2>&1 || e2e_fail "syncthing generate failed"
    ST_ID[$side]=$(syncthing --home="$E2E_DIR/st-$side" --device-id)
    LISTEN[$side]=$(free_port)
    ST_GUI[$side]=$(free_port)
done
for side in a b; do
    peer=$([ "$side" = a ] && echo b || echo a)
    python3 "$HERE/syncthing_config.py" "$E2E_DIR/st-$side/config.xml" "${ST_ID[$side]}" \
        "${ST_ID[$peer]}" "${LISTEN[$side]}" "${LISTEN[$peer]}" "${ST_GUI[$side]}" "$API_KEY" \
        "${FOLDER[$side]}"
done

# The notebook both start from, on side a only: the engines bring it to b.
printf '%s\r\n' '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '3,"G",1' \
    '"T1",#1962-01-01#,"one"' \
    '"T2",#1962-01-01#,"two"' \
    '"T3",#1962-01-01#,"three"' >"${FOLDER[a]}/Jottero.dat"

for side in a b; do
    HOME="$E2E_DIR/home-$side" STNODEFAULTFOLDER=1 STNOUPGRADE=1 \
        syncthing serve --home="$E2E_DIR/st-$side" --no-browser --no-restart --no-upgrade \
        >"$E2E_DIR/st-$side.log" 2>&1 &
    ST_PID[$side]=$!
done
e2e_wait_for 30 "both engines to answer" bash -c \
    "exec 2>/dev/null; curl -fsS -H 'X-API-Key: $API_KEY' http://127.0.0.1:${ST_GUI[a]}/rest/system/ping >/dev/null && curl -fsS -H 'X-API-Key: $API_KEY' http://127.0.0.1:${ST_GUI[b]}/rest/system/ping >/dev/null"
e2e_wait_for 60 "the engines to connect" connected a "${ST_ID[b]}"
e2e_wait_for 60 "the notebook to reach b" cmp -s "${FOLDER[a]}/Jottero.dat" "${FOLDER[b]}/Jottero.dat"

# 2. A Jottero on each folder, each with a home of its own (settings, state, merge base).
use_side() {
    E2E_WORK=${FOLDER[$1]}
    E2E_HOME="$E2E_DIR/home-$1"
    JOTTERO_PID=${J_PID[$1]:-}
    JOTTERO_WID=${J_WID[$1]:-}
}
for side in a b; do
    use_side "$side"
    e2e_start_jottero
    J_PID[$side]=$JOTTERO_PID
    J_WID[$side]=$JOTTERO_WID
done

# Types at the end of task N's text on one side.
type_into() { # SIDE TASK TEXT
    use_side "$1"
    e2e_activate
    e2e_click 1 task_tab "$2"
    e2e_click 1 text
    xdotool key ctrl+End
    xdotool type --delay 30 "$3"
}

same_on_both() {
    cmp -s "${FOLDER[a]}/Jottero.dat" "${FOLDER[b]}/Jottero.dat"
}

no_copies() {
    ! compgen -G "${FOLDER[a]}/Jottero*conflict*" >/dev/null \
        && ! compgen -G "${FOLDER[b]}/Jottero*conflict*" >/dev/null
}

holds() { # holds SIDE LINE: the data file has this exact line
    grep -qxF -- "$2"$'\r' "${FOLDER[$1]}/Jottero.dat"
}

settled_with() { # LINES...: both files the same, no conflict copies, every line in both
    same_on_both && no_copies || return 1
    local line
    for line in "$@"; do
        holds a "$line" && holds b "$line" || return 1
    done
}

show_files() {
    local side
    for side in a b; do
        e2e_log "side $side:"
        ls -la "${FOLDER[$side]}" >&2
        cat -A "${FOLDER[$side]}/Jottero.dat" >&2
    done
}

# Waits for a condition; on a timeout shows both folders before failing.
wait_or_show() { # SECONDS WHAT COMMAND...
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if ((SECONDS >= deadline)); then
            show_files
            e2e_fail "timed out after ${seconds}s waiting for $what"
        fi
        sleep 0.2
    done
}

# The engine's count of local changes to the folder.
local_sequence() { # SIDE
    api "$1" GET "/rest/db/status?folder=jottero" \
        | python3 -c 'import json, sys; print(json.load(sys.stdin)["sequence"])'
}

# Edits made while the link is down are known to the engine before the link comes back, as
# they are on machines that were apart for a while.
scanned_since() { # SIDE SEQUENCE
    (($(local_sequence "$1") > $2))
}

link_down() { ! connected a "${ST_ID[b]}"; }

pause_link() {
    api a POST "/rest/system/pause?device=${ST_ID[b]}" >/dev/null
    api b POST "/rest/system/pause?device=${ST_ID[a]}" >/dev/null
    e2e_wait_for 30 "the link to pause" link_down
}

resume_link() {
    api a POST "/rest/system/resume?device=${ST_ID[b]}" >/dev/null
    api b POST "/rest/system/resume?device=${ST_ID[a]}" >/dev/null
}

# 3. Typed on one side, it reaches the other within 30 s.
type_into a 1 " fromA"
wait_or_show 30 "the typed text to reach b" settled_with '"T1",#1962-01-01#,"one fromA"'

# 4. The link paused, different tasks edited on both sides, the link resumed.
pause_link
seq_a=$(local_sequence a)
seq_b=$(local_sequence b)
type_into a 2 " fromA"
e2e_wait_for 15 "a to save" holds a '"T2",#1962-01-01#,"two fromA"'
type_into b 3 " fromB"
e2e_wait_for 15 "b to save" holds b '"T3",#1962-01-01#,"three fromB"'
e2e_wait_for 30 "a's engine to see the edit" scanned_since a "$seq_a"
e2e_wait_for 30 "b's engine to see the edit" scanned_since b "$seq_b"
resume_link
wait_or_show 60 "edits to different tasks to end up in both notebooks" settled_with \
    '"T1",#1962-01-01#,"one fromA"' '"T2",#1962-01-01#,"two fromA"' \
    '"T3",#1962-01-01#,"three fromB"'

# 5. The same task edited on both sides while paused: both versions kept, marked.
pause_link
seq_a=$(local_sequence a)
seq_b=$(local_sequence b)
type_into a 1 " sameA"
e2e_wait_for 15 "a to save" holds a '"T1",#1962-01-01#,"one fromA sameA"'
type_into b 1 " sameB"
e2e_wait_for 15 "b to save" holds b '"T1",#1962-01-01#,"one fromA sameB"'
e2e_wait_for 30 "a's engine to see the edit" scanned_since a "$seq_a"
e2e_wait_for 30 "b's engine to see the edit" scanned_since b "$seq_b"
resume_link
both_versions() {
    settled_with '"T2",#1962-01-01#,"two fromA"' '"T3",#1962-01-01#,"three fromB"' || return 1
    grep -q "one fromA sameA" "${FOLDER[a]}/Jottero.dat" \
        && grep -q "one fromA sameB" "${FOLDER[a]}/Jottero.dat" \
        && grep -q "==== Other machine's version (" "${FOLDER[a]}/Jottero.dat" \
        && grep -q "==== End of other machine's version ====" "${FOLDER[a]}/Jottero.dat"
}
wait_or_show 60 "both versions of T1 on both sides" both_versions
# Jottero wrote nothing of its own into the folders.
for side in a b; do
    extra=$(ls -A "${FOLDER[$side]}" | grep -vxE 'Jottero\.dat|Jottero\.dat~|\.stfolder|\.stversions|\.syncthing\..*\.tmp' || true)
    [ -z "$extra" ] || e2e_fail "unexpected files in folder $side: $extra"
done

e2e_pass
