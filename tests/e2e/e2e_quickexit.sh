#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: after Ctrl+Q the process ends right after its window goes, with the accessibility
# bus running and a screen reader's client having read the window, so that a start right after
# never meets the notebook still in use. Prints each measured time; fails above 1 second.
# The accessibility bus needs a session bus of its own: the test runs inside dbus-run-session.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null \
        || { echo "SKIP: missing tool dbus-run-session (test.sh installs it)" >&2; exit 77; }
    E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
LIMIT=1.0

e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,""'

window_unmapped() { e2e_window_gone "$JOTTERO_WID"; }

for round in 1 2 3; do
    e2e_start_jottero
    # A client reads the tree, as a screen reader does, so the bridge has it all to tell.
    /usr/bin/python3 "$(dirname "$0")/atspi_check.py" "text|Task text|" >/dev/null \
        || e2e_fail "the accessibility bus does not show the window"
    e2e_click 1 text
    xdotool type --delay 30 "round $round "
    e2e_activate
    pid=$JOTTERO_PID
    xdotool key ctrl+q
    asked=$EPOCHREALTIME
    # Polled closely: the time measured is what the test is about.
    deadline=$((SECONDS + 20))
    until window_unmapped; do
        ((SECONDS < deadline)) || e2e_fail "the window did not close within 20s of Ctrl+Q"
        sleep 0.005
    done
    unmapped=$EPOCHREALTIME
    until e2e_process_ended "$pid"; do
        ((SECONDS < deadline)) || e2e_fail "jottero did not end within 20s of Ctrl+Q"
        sleep 0.005
    done
    ended=$EPOCHREALTIME
    rc=0
    wait "$pid" || rc=$?
    JOTTERO_PID=""
    [ "$rc" -eq 0 ] || e2e_fail "jottero ended with exit status $rc"
    took=$(awk -v a="$unmapped" -v b="$ended" 'BEGIN { printf "%.3f", b - a }')
    closing=$(awk -v a="$asked" -v b="$unmapped" 'BEGIN { printf "%.3f", b - a }')
    e2e_log "round $round: the window went ${closing}s after Ctrl+Q, the process ${took}s after that"
    awk -v t="$took" -v limit="$LIMIT" 'BEGIN { exit !(t <= limit) }' \
        || e2e_fail "the process lived on ${took}s after its window went (limit ${LIMIT}s)"
done
text=''
for round in 1 2 3; do text="${text}round $round "; done
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    "\"Task 1\",#1962-01-01#,\"$text\""
e2e_pass
