#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: `jottero --remind` on a notebook that a running Jottero has open posts the due
# notices, writes nothing (the file's bytes and time stamp stay), ends once the notices are
# closed, and a second run the same day posts nothing.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "missing tool: dbus-run-session (run test.sh)" >&2; exit 2; }
    E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null \
    || { e2e_log "SKIP: python3-dbus or python3-gi is missing (test.sh installs them)"; exit 77; }
e2e_begin "$@"

log="$E2E_DIR/notices.jsonl"
commands="$E2E_DIR/commands"
: >"$log"
/usr/bin/python3 "$(dirname "$0")/notification_server.py" "$log" "$commands" \
    >"$E2E_DIR/server.out" 2>&1 &
SERVER_PID=$!
trap 'e2e_stop_pid "$SERVER_PID"; e2e_cleanup' EXIT
e2e_wait_for 10 "the notification server" grep -qs ready "$E2E_DIR/server.out"
notices() { wc -l <"$log"; }
has_notices() { (($(notices) >= $1)); }
notice() { sed -n "$1p" "$log" | /usr/bin/python3 -c "import json,sys; print(json.load(sys.stdin)['$2'])"; }

day() { date -d "$1" +%Y-%m-%d; }
e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' '2,"Home",1' \
    "\"Taxes\",#$(day today)#,\"\"" "\"Car\",#$(day '-1 day')#,\"\""
e2e_start_jottero
# The running program tells first; its record keeps the reminder run from telling again, so
# the reminder run gets a state folder of its own here.
e2e_wait_for 10 "the running program's notices" has_notices 2
before=$(stat -c '%Y.%y %s %i' "$E2E_WORK/Jottero.dat")
cp "$E2E_WORK/Jottero.dat" "$E2E_DIR/before.dat"

remind() {
    env -C "$E2E_DIR" HOME="$E2E_HOME" XDG_STATE_HOME="$E2E_DIR/remind-state" \
        XDG_RUNTIME_DIR="$E2E_DIR/runtime" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 \
        "$JOTTERO_BIN" --remind "$E2E_WORK" >>"$E2E_DIR/remind.log" 2>&1
}
remind &
REMIND_PID=$!
e2e_wait_for 10 "the reminder run's notices" has_notices 4
[ "$(notice 3 summary)" = "Due today: Taxes" ] || e2e_fail "reminder notice: $(notice 3 summary)"
[ "$(notice 4 summary)" = "Overdue: Car" ] || e2e_fail "reminder notice: $(notice 4 summary)"
# Only "Open": the reminder run never changes the notebook, so it offers no "Done".
[ "$(notice 3 actions)" = "['default', 'Open']" ] || e2e_fail "reminder actions: $(notice 3 actions)"
e2e_process_ended "$REMIND_PID" && e2e_fail "the reminder run did not wait for its notices"
echo "close $(notice 3 id)" >>"$commands"
echo "close $(notice 4 id)" >>"$commands"
e2e_wait_for 10 "the reminder run to end once its notices are closed" e2e_process_ended "$REMIND_PID"
wait "$REMIND_PID" || e2e_fail "the reminder run failed: $(cat "$E2E_DIR/remind.log")"

# A second run the same day tells nothing and ends at once.
remind || e2e_fail "the second reminder run failed: $(cat "$E2E_DIR/remind.log")"
[ "$(notices)" -eq 4 ] || e2e_fail "the second reminder run told again: $(cat "$log")"
cmp -s "$E2E_DIR/before.dat" "$E2E_WORK/Jottero.dat" || e2e_fail "the reminder run changed the file"
[ "$(stat -c '%Y.%y %s %i' "$E2E_WORK/Jottero.dat")" = "$before" ] \
    || e2e_fail "the reminder run touched the file"
e2e_close
e2e_pass
