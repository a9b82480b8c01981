#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: a window maximized right after it opens and then closed, or ended by SIGTERM as at
# a logout, stores the maximized bounds, the screen's whole area here, with no frame added; ten
# times in a row each.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
command -v wmctrl >/dev/null || e2e_fail "missing tool: wmctrl (run test.sh)"

settings="$E2E_HOME/.config/Jottero/Jottero.conf"
screen_w=$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1] }')
screen_h=$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[2] }')
expected="MainHeight=$((screen_h * 15))
MainLeft=0
MainTop=0
MainWidth=$((screen_w * 15))"

e2e_maximized() { xprop -id "$JOTTERO_WID" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_HORZ; }

# A notebook in place, so no first-run welcome window comes before the main window.
e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' '1,"Group 1",1' '"Task 1",#1962-01-01#,""'

for end in close TERM; do
    for run in $(seq 10); do
        rm -f "$settings"
        # Started without waiting for the window to settle, then maximized at once.
        env -C "$E2E_WORK" HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" \
            XDG_RUNTIME_DIR="$E2E_DIR/runtime" QT_QPA_PLATFORM=xcb "$JOTTERO_BIN" \
            >"$E2E_DIR/jottero.log" 2>&1 &
        JOTTERO_PID=$!
        e2e_wait_for 20 "the window" e2e_find_window
        wmctrl -i -r "$JOTTERO_WID" -b add,maximized_vert,maximized_horz
        e2e_wait_for 10 "the window to be maximized" e2e_maximized
        if [ "$end" = close ]; then
            e2e_close
        else
            kill -TERM "$JOTTERO_PID"
            e2e_wait_for 10 "jottero to end after SIGTERM" e2e_process_ended "$JOTTERO_PID"
            rc=0
            wait "$JOTTERO_PID" || rc=$?
            JOTTERO_PID=""
            [ "$rc" -eq 0 ] || e2e_fail "jottero ended with exit status $rc after SIGTERM"
        fi
        stored=$(grep '^Main' "$settings" | sort)
        [ "$stored" = "$expected" ] || e2e_fail "$end, run $run stored [$stored], expected [$expected]"
    done
done
e2e_pass
