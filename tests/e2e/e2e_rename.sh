#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: renaming a group through its pop-up menu and typing an alert date into the status bar.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_write_dat '2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"A",1' \
    '"TA",#1962-01-01#,"a"' \
    '1,"B",1' \
    '"TB",#1962-01-01#,"b"'
e2e_start_jottero

# Select group A, then rename it through the first entry of its pop-up menu.
e2e_click 1 group_strip 12
e2e_popup_choose 1 group_strip 12
e2e_type_line "Renamed A"

e2e_close
e2e_expect_dat '2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Renamed A",1' \
    '"TA",#1962-01-01#,"a"' \
    '1,"B",1' \
    '"TB",#1962-01-01#,"b"'

# An alert date typed into panel 3 lands on the selected task. Christmas of next year is
# always ahead of today.
year=$(($(date +%Y) + 1))
e2e_start_jottero
e2e_click 1 panel 3
e2e_type_line "12/24/$year"

e2e_close
e2e_expect_dat '2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Renamed A",1' \
    "\"TA\",#$year-12-24#,\"a\"" \
    '1,"B",1' \
    '"TB",#1962-01-01#,"b"'

e2e_pass
