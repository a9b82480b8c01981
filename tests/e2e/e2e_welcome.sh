#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: a first start greets the user with the welcome window before the main window;
# a typed letter goes on; the next start shows no welcome; Help > Contents opens the help.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

WELCOME_SEEN=0

# The welcome window comes alone, frameless, centred on the screen, before the main window.
check_welcome() {
    local wid
    wid=$(xdotool search --onlyvisible --pid "$JOTTERO_PID" 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] || return 0
    e2e_find_window && e2e_fail "the main window appeared before the welcome window"
    local name
    name=$(xdotool getwindowname "$wid")
    # The window has no caption; for an empty title Qt hands the window manager the
    # application's name, which nothing shows since the window has no title bar.
    [ -z "$name" ] || [ "$name" = "Jottero" ] || e2e_fail "the welcome window is titled \"$name\""
    xprop -id "$wid" _MOTIF_WM_HINTS | grep -Eq '= 0x[0-9a-f]+, 0x[0-9a-f]+, 0x0,' \
        || e2e_fail "the welcome window asks for decorations: $(xprop -id "$wid" _MOTIF_WM_HINTS)"
    ((WELCOME_SEEN == 0)) || e2e_fail "a second welcome window"
    local info x y w h
    e2e_wait_for 10 "the welcome window to settle" eval "xwininfo -id $wid | grep -q IsViewable"
    info=$(xwininfo -id "$wid")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
    # 7380 x 4245 twips at 96 DPI, in the middle of the 1280 x 1024 screen.
    [ "$w" = 492 ] && [ "$h" = 283 ] || e2e_fail "welcome window is ${w}x$h, not 492x283"
    ((x >= 393 && x <= 395 && y >= 370 && y <= 371)) || e2e_fail "welcome window at $x,$y"
    e2e_screenshot welcome
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
    xdotool type "j"
    e2e_wait_for 10 "the welcome window to close on a typed letter" e2e_window_gone "$wid"
    WELCOME_SEEN=1
}

E2E_WHILE_STARTING=check_welcome
e2e_start_jottero
((WELCOME_SEEN == 1)) || e2e_fail "no welcome window on the first start"

# Help > Contents by keyboard opens the help viewer, a window of its own.
e2e_viewer_shown() {
    xdotool search --all --onlyvisible --pid "$JOTTERO_PID" --name '^Jottero Help$' >/dev/null 2>&1
}
xdotool key alt+h
sleep 0.3
xdotool key c
e2e_wait_for 10 "the help viewer" e2e_viewer_shown
e2e_screenshot viewer

e2e_close
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,""'

# A second start in the same folder goes straight to the main window.
no_welcome() {
    local wid
    wid=$(xdotool search --onlyvisible --pid "$JOTTERO_PID" 2>/dev/null | head -n 1) || true
    [ -z "$wid" ] || e2e_find_window || e2e_fail "a window before the main window on a second start"
}
E2E_WHILE_STARTING=no_welcome
e2e_start_jottero
e2e_close

e2e_pass
