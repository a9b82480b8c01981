#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: started a few seconds before midnight (faketime), the lamps change at midnight
# with nobody touching the window: tomorrow's task becomes "due today", today's "overdue", as a
# screen reader reads them over AT-SPI.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "missing tool: dbus-run-session (run test.sh)" >&2; exit 2; }
    E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$faketime_lib" ] || { e2e_log "SKIP: libfaketime is missing (test.sh installs faketime)"; exit 77; }
e2e_begin "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

# The program runs under a clock that starts at 23:59:52 and then goes on as usual.
real_bin=$JOTTERO_BIN
JOTTERO_BIN="$E2E_DIR/jottero-at-midnight"
# The library itself, not the faketime command, which would run the program as its child.
printf '#!/bin/sh\nLD_PRELOAD="%s" FAKETIME="@2026-12-13 23:59:52" exec "%s" "$@"\n' \
    "$faketime_lib" "$real_bin" >"$JOTTERO_BIN"
chmod +x "$JOTTERO_BIN"

e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '3,"Home",1' \
    '"Soon",#2026-12-14#,"due the next day"' \
    '"Now",#2026-12-13#,"due this day"' \
    '"None",#1962-01-01#,""'
e2e_start_jottero
checker="$(dirname "$0")/atspi_check.py"
/usr/bin/python3 "$checker" "page tab|Soon|due tomorrow" "page tab|Now|due today" \
    "page tab|Home|due today, due tomorrow" \
    || e2e_fail "before midnight the tabs do not say what they should"
# atspi_check waits up to 15 s; midnight comes within 8.
/usr/bin/python3 "$checker" "page tab|Soon|due today" "page tab|Now|overdue" \
    "page tab|None|" "page tab|Home|overdue, due today" \
    || e2e_fail "after midnight the lamps still show the day before"
e2e_screenshot after-midnight
# Nothing but the lamps changed: the file is as it was.
e2e_close
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '3,"Home",1' \
    '"Soon",#2026-12-14#,"due the next day"' \
    '"Now",#2026-12-13#,"due this day"' \
    '"None",#1962-01-01#,""'
e2e_pass
