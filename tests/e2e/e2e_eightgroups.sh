#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the default window with eight groups. Two clicks on the group strip's right scroll
# arrow bring the last group in sight, where a click selects it (F2 then renames it). Keeps
# screenshots of the default, the scrolled and the maximized window in screenshots/ beside the
# test's working folder (or in $E2E_SCREENSHOTS). The rename's start is read as a screen reader
# reads it (AT-SPI), which needs a session bus of its own: the test runs inside dbus-run-session.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "missing tool: dbus-run-session (run test.sh)" >&2; exit 77; }
    E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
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
xdotool mousemove "$arrow_x" "$strip_y" click 1
# The last tab now ends just left of the two arrows (16 pixels each). X delivers the clicks in
# order, so this one lands once the strip has scrolled.
xdotool mousemove $((WIN_X + WIN_W - 32 - 12)) "$strip_y" click 1
xdotool key F2
# The rename has started once the status panel says so (read as a screen reader reads it).
/usr/bin/python3 "$(dirname "$0")/atspi_check.py" "label|Enter new name|" >/dev/null \
    || e2e_fail "F2 on the last group tab started no rename"
shoot eightgroups-scrolled
e2e_type_line "Last"
# The rename is saved at once.
renamed() { grep -q '^1,"Last",1' "$E2E_WORK/Jottero.dat"; }
e2e_wait_for 10 "the renamed group in the file" renamed

screen_w=$(xwininfo -root | awk '/^ *Width:/ {print $2}')
wmctrl -i -r "$JOTTERO_WID" -b add,maximized_vert,maximized_horz
maximized() { e2e_geometry_settled && ((WIN_W >= screen_w - 20)); }
e2e_wait_for 10 "the window to fill the screen" maximized
shoot eightgroups-maximized
e2e_close

expected=('8,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0')
for name in "${names[@]:0:7}" "Last"; do
    expected+=("1,\"$name\",1" "\"A task with a long name\",#1962-01-01#,\"Some text\"")
done
e2e_expect_dat "${expected[@]}"
e2e_pass
