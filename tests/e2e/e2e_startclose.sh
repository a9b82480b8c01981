#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: a start in an empty folder and a close write the default notebook and the window
# placement, which the next start keeps. A start and an end with nothing changed (a close or a
# signal) write nothing: the file keeps its inode, time and bytes.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_start_jottero
# The window carries the program icon, once the window is up, at every window icon size (up to
# 64 pixels; larger pictures come from the installed scalable icon).
icon_sizes() { xprop -id "$JOTTERO_WID" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' '; }
all_sizes='Icon (16 x 16) Icon (22 x 22) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) '
has_icon() { [ "$(icon_sizes)" = "$all_sizes" ]; }
e2e_wait_for 10 "the program icon on the window" has_icon
e2e_close

e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,""'

settings="$E2E_HOME/.config/Jottero/Jottero.conf"
[ -f "$settings" ] || e2e_fail "no settings file at $settings"
for key in MainLeft MainTop MainWidth MainHeight; do
    # Each key must sit in the [Settings] group and hold a number.
    awk -v key="$key" '
        /^\[/ { inSettings = ($0 == "[Settings]") }
        inSettings && $0 ~ "^" key "=-?[0-9]+(\\.[0-9]+)?$" { found = 1 }
        END { exit !found }' "$settings" \
        || { cat "$settings" >&2; e2e_fail "$settings has no numeric $key under [Settings]"; }
done

# Starting and closing again keeps the window where and as large as it was: the stored size is
# the outer size, so a window manager's frame must not make the window grow at every start.
first=$(grep '^Main' "$settings" | sort)
file_state() { stat -c '%i %y %s' "$E2E_WORK/Jottero.dat"; }
cp "$E2E_WORK/Jottero.dat" "$E2E_DIR/before.dat"
before=$(file_state)
e2e_start_jottero
e2e_close
second=$(grep '^Main' "$settings" | sort)
[ "$first" = "$second" ] || e2e_fail "placement changed from one start to the next: [$first] then [$second]"
[ "$(file_state)" = "$before" ] || e2e_fail "a close with nothing changed wrote the file: [$before] then [$(file_state)]"
cmp -s "$E2E_DIR/before.dat" "$E2E_WORK/Jottero.dat" || e2e_fail "a close with nothing changed changed the file"

# The same for an end by a signal.
e2e_start_jottero
kill -TERM "$JOTTERO_PID"
e2e_wait_for 10 "jottero to end after SIGTERM" e2e_process_ended "$JOTTERO_PID"
rc=0
wait "$JOTTERO_PID" || rc=$?
JOTTERO_PID=""
[ "$rc" -eq 0 ] || e2e_fail "jottero ended with exit status $rc after SIGTERM"
[ "$(file_state)" = "$before" ] || e2e_fail "SIGTERM with nothing changed wrote the file: [$before] then [$(file_state)]"
cmp -s "$E2E_DIR/before.dat" "$E2E_WORK/Jottero.dat" || e2e_fail "SIGTERM with nothing changed changed the file"

e2e_pass
