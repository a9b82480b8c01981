#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: Ctrl+Z brings back a group deleted from its pop-up menu, with its tasks and texts,
# and an alert removed by Escape in the alert entry.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

header='2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0'
car=('2,"Car",1' '"Oil",#1962-01-01#,"change it"' '"Tyres",#2030-05-05#,"check ""pressure"""')
boat=('1,"B",1' '"TB",#1962-01-01#,"b"')
e2e_write_dat "$header" "${car[@]}" "${boat[@]}"

# Whether the data file holds exactly these lines, each ended by CR LF.
dat_is() {
    printf '%s\r\n' "$@" | cmp -s - "$E2E_WORK/Jottero.dat"
}

e2e_start_jottero

# Select group Car (the strip takes the focus), then Delete > Selected Group from its menu.
e2e_click 1 group_strip 12
e2e_click 3 group_strip 12
e2e_wait_for 10 "the pop-up menu" e2e_popup_shown
xdotool key Down Down Down Down Right Return
e2e_wait_for 10 "the pop-up menu to close" e2e_popup_gone
e2e_wait_for 10 "the group deleted in the file" \
    dat_is '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' "${boat[@]}"

# Ctrl+Z on the group strip: the group is back with its tasks, alerts and texts.
e2e_has_focus || e2e_fail "the window lost the focus"
xdotool key ctrl+z
e2e_wait_for 20 "the group back in the file" dat_is "$header" "${car[@]}" "${boat[@]}"

# Escape in the alert entry of task Tyres removes its alert; Ctrl+Z brings it back.
e2e_click 1 task_tab 2
sleep 0.3
e2e_click 1 panel 3
sleep 0.5
xdotool key Escape
e2e_wait_for 10 "the alert removed in the file" dat_is "$header" '2,"Car",2' "${car[1]}" \
    '"Tyres",#1962-01-01#,"check ""pressure"""' "${boat[@]}"
xdotool key ctrl+z
e2e_wait_for 20 "the alert back in the file" dat_is "$header" '2,"Car",2' "${car[@]:1}" \
    "${boat[@]}"

e2e_close
e2e_expect_dat "$header" '2,"Car",2' "${car[@]:1}" "${boat[@]}"
e2e_pass
