#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: "Add Group" from a group tab's pop-up menu puts a named group right after that tab.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_write_dat '2,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"A",1' \
    '"TA",#1962-01-01#,"a"' \
    '1,"B",1' \
    '"TB",#1962-01-01#,"b"'
e2e_start_jottero

# Group A is the first tab; "Add Group" is the second entry of the menu.
e2e_popup_choose 2 group_strip 12
e2e_type_line "Middle"

e2e_close
e2e_expect_dat '3,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"A",1' \
    '"TA",#1962-01-01#,"a"' \
    '1,"Middle",1' \
    '"Task 1",#1962-01-01#,""' \
    '1,"B",1' \
    '"TB",#1962-01-01#,"b"'

e2e_pass
