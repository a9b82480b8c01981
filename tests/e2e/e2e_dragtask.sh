#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: dragging the first task tab onto the third with the real pointer moves that task there.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '3,"G",1' \
    '"T1",#1962-01-01#,"one"' \
    '"T2",#1962-01-01#,"two"' \
    '"T3",#1962-01-01#,"three"'
e2e_start_jottero

e2e_point task_tab 1
from_x=$PX
from_y=$PY
e2e_point task_tab 3
to_x=$PX

xdotool mousemove "$from_x" "$from_y"
xdotool mousedown 1
# Several small steps, as a hand would move, so the strip sees the drag begin and go on.
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((from_x + (to_x - from_x) * step / 8)) "$from_y"
    sleep 0.03
done
xdotool mouseup 1

e2e_close
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '3,"G",3' \
    '"T2",#1962-01-01#,"two"' \
    '"T3",#1962-01-01#,"three"' \
    '"T1",#1962-01-01#,"one"'

e2e_pass
