#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: File > Options from the keyboard, "1 week or more overdue", OK: the overdue task
# is gone from the saved file, which carries the new policy.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# T1's alert lies decades in the past, so it is more than a week overdue on any day.
e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '2,"A",1' \
    '"T1",#2000-01-01#,"old"' \
    '"T2",#1962-01-01#,"keep"'
e2e_start_jottero

OPTIONS_WID=""
options_shown() {
    OPTIONS_WID=$(xdotool search --all --onlyvisible --pid "$JOTTERO_PID" --name '^Jottero - Options$' \
                      2>/dev/null | head -n 1) || true
    [ -n "$OPTIONS_WID" ]
}
options_gone() { ! options_shown; }

# Alt+F opens the File menu, O chooses "&Options...".
xdotool key alt+f
e2e_wait_for 10 "the File menu" e2e_popup_shown
xdotool key o
e2e_wait_for 10 "the options dialog" options_shown
options_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$OPTIONS_WID" ]; }
e2e_wait_for 10 "the options dialog to become active" options_active
e2e_screenshot options

# Click "1 week or more overdue" (Del1 at 120, 600 twips in its frame at 240, 2040), then OK
# (240, 4680); 15 twips to a pixel, aimed at the middle of each control.
info=$(xwininfo -id "$OPTIONS_WID")
dx=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
dy=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
xdotool mousemove $((dx + (240 + 120 + 300) / 15)) $((dy + (2040 + 600 + 187) / 15)) click 1
xdotool mousemove $((dx + (240 + 487) / 15)) $((dy + (4680 + 187) / 15)) click 1
e2e_wait_for 10 "the options dialog to close" options_gone

e2e_close
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,1' \
    '1,"A",1' \
    '"T2",#1962-01-01#,"keep"'

e2e_pass
