#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: a start in an empty folder and a close write the default notebook and the window
# placement, which the next start keeps.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_start_jottero
# The window carries the program icon, once the window is up, at every size Qt hands the window
# system (it leaves out the 256-pixel one).
icon_sizes() { xprop -id "$JOTTERO_WID" _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' '; }
all_sizes='Icon (16 x 16) Icon (22 x 22) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) '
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
e2e_start_jottero
e2e_close
second=$(grep '^Main' "$settings" | sort)
[ "$first" = "$second" ] || e2e_fail "placement changed from one start to the next: [$first] then [$second]"

e2e_pass
