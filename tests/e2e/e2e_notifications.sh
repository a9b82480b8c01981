#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: due tasks reach a notification server on the session bus: one notice per due
# task, user text escaped, ignored alerts left out, "Done" removes the alert on disk, and a
# restart the same day tells only what is new.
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
# Field `key` of notice number `n` (from 1).
notice() { sed -n "$1p" "$log" | /usr/bin/python3 -c "import json,sys; print(json.load(sys.stdin)['$2'])"; }

day() { date -d "$1" +%Y-%m-%d; }
header='2,"MS Sans Serif",10,#FALSE#,#FALSE#,1,0'
home=('3,"Home",1' "\"Taxes\",#$(day today)#,\"file them\"" "\"Later\",#$(day tomorrow)#,\"\""
    "\"Ancient\",#$(day '-10 days')#,\"ignored after two days\"")
work=('1,"<b>Work</b>",1' "\"Report & <i>slides</i>\",#$(day '-1 day')#,\"\"")
e2e_write_dat "$header" "${home[@]}" "${work[@]}"
e2e_start_jottero
e2e_wait_for 10 "two notifications" has_notices 2
[ "$(notices)" -eq 2 ] || e2e_fail "expected 2 notifications, got $(notices)"
[ "$(notice 1 summary)" = "Due today: Taxes" ] || e2e_fail "first notice: $(notice 1 summary)"
[ "$(notice 1 body)" = "Task “Taxes” in group “Home”" ] || e2e_fail "first body: $(notice 1 body)"
[ "$(notice 2 summary)" = "Overdue: Report &amp; &lt;i&gt;slides&lt;/i&gt;" ] \
    || e2e_fail "second notice: $(notice 2 summary)"
[ "$(notice 2 body)" = "Task “Report &amp; &lt;i&gt;slides&lt;/i&gt;” in group “&lt;b&gt;Work&lt;/b&gt;”" ] \
    || e2e_fail "second body: $(notice 2 body)"
[ "$(notice 1 icon)" = "jottero" ] || e2e_fail "the notice's icon: $(notice 1 icon)"
[ "$(notice 1 actions)" = "['default', 'Open', 'done', 'Done']" ] \
    || e2e_fail "the notice's actions: $(notice 1 actions)"

# "Done" on the first removes the alert of Taxes, and the file holds it at once.
echo "action $(notice 1 id) done" >>"$commands"
taxes_done() { grep -q '^"Taxes",#1962-01-01#,"file them"' "$E2E_WORK/Jottero.dat"; }
e2e_wait_for 10 "the alert of Taxes to be removed on disk" taxes_done
e2e_close

# The same day again, with one task that became due meanwhile: only that one is told.
home+=("\"Fresh\",#$(day today)#,\"\"")
home[0]='4,"Home",1'
e2e_write_dat "$header" "${home[@]}" "${work[@]}"
e2e_start_jottero
e2e_wait_for 10 "the notice of the new task" has_notices 3
[ "$(notice 3 summary)" = "Due today: Fresh" ] || e2e_fail "third notice: $(notice 3 summary)"
e2e_close
[ "$(notices)" -eq 3 ] || e2e_fail "a restart told again what was told: $(cat "$log")"
e2e_pass
