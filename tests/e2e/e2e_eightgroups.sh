#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the default window with eight groups. Two clicks on the group strip's right scroll
# arrow bring the last group in sight, where a click selects it (F2 then renames it). Keeps
# screenshots of the default, the scrolled and the maximized window in screenshots/ beside the
# test's working folder (or in $E2E_SCREENSHOTS).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
command -v wmctrl >/dev/null || e2e_fail "missing tool: wmctrl (run test.sh)"
shots=${E2E_SCREENSHOTS:-$PWD/screenshots}
mkdir -p "$shots"

names=("Work projects" "Home" "Holidays" "Shopping list" "Health" "Hobbies" "Reading" "Garden")
lines=('8,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0')
for name in "${names[@]}"; do
    lines+=("1,\"$name\",1" "\"A task with a long name\",#1962-01-01#,\"Some text\"")
done
e2e_write_dat "${lines[@]}"
e2e_start_jottero
shoot() { import -display "$DISPLAY" -window root "$shots/$1.png" && e2e_log "screenshot: $shots/$1.png"; }
shoot eightgroups-default

# The right arrow sits at the right end of the group strip, in the upper part of the strip that
# the task strip leaves in sight.
e2e_read_geometry
arrow_x=$((WIN_X + WIN_W - 5))
strip_y=$((WIN_Y + E2E_MENU_H + 8))
xdotool mousemove "$arrow_x" "$strip_y" click 1
sleep 0.2
xdotool mousemove "$arrow_x" "$strip_y" click 1
sleep 0.2
shoot eightgroups-scrolled
# The last tab now ends just left of the two arrows (16 pixels each).
xdotool mousemove $((WIN_X + WIN_W - 32 - 12)) "$strip_y" click 1
sleep 0.3
xdotool key F2
sleep 0.5
e2e_type_line "Last"
sleep 0.3

wmctrl -i -r "$JOTTERO_WID" -b add,maximized_vert,maximized_horz
sleep 1
shoot eightgroups-maximized
e2e_close

expected=('8,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0')
for name in "${names[@]:0:7}" "Last"; do
    expected+=("1,\"$name\",1" "\"A task with a long name\",#1962-01-01#,\"Some text\"")
done
e2e_expect_dat "${expected[@]}"
e2e_pass
