#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end with a real notification server: dunst on the test's display and session bus
# shows the notice of a due task; its history names the task.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "missing tool: dbus-run-session (run test.sh)" >&2; exit 2; }
    E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
for tool in dunst dunstctl; do
    command -v "$tool" >/dev/null || { e2e_log "SKIP: missing tool $tool (test.sh installs dunst)"; exit 77; }
done
e2e_begin "$@"

# A configuration of its own, so the machine's does not matter; notices stay until closed.
mkdir -p "$E2E_DIR/dunst"
cat >"$E2E_DIR/dunst/dunstrc" <<'CONF'
[global]
    geometry = "400x5-10+10"
    timeout = 0
    font = DejaVu Sans 10
[urgency_normal]
    timeout = 0
CONF
dunst -config "$E2E_DIR/dunst/dunstrc" >"$E2E_DIR/dunst.log" 2>&1 &
DUNST_PID=$!
trap 'e2e_stop_pid "$DUNST_PID"; e2e_cleanup' EXIT
dunst_ready() { dunstctl is-paused >/dev/null 2>&1; }
e2e_wait_for 10 "dunst on the session bus" dunst_ready

day() { date -d "$1" +%Y-%m-%d; }
e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' '1,"Home",1' \
    "\"Pay the rent\",#$(day today)#,\"before noon\""
e2e_start_jottero
shown() { dunstctl count displayed 2>/dev/null | grep -qx 1; }
e2e_wait_for 10 "dunst to show the notice" shown
e2e_screenshot dunst-notice
[ -z "${E2E_KEEP_SCREENSHOT:-}" ] || cp "$E2E_DIR/dunst-notice.png" "$E2E_KEEP_SCREENSHOT"
# The history holds the notices once they are closed.
dunstctl close-all
in_history() { dunstctl history | grep -q '"Due today: Pay the rent"'; }
e2e_wait_for 10 "the notice in dunst's history" in_history
dunstctl history | grep -q 'Task “Pay the rent” in group “Home”' \
    || e2e_fail "dunst's history: $(dunstctl history)"
e2e_close
e2e_pass
