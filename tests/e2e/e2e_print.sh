#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: File > Print Task through a private CUPS scheduler, judged by the document the
# scheduler received. The machine's own CUPS is never contacted: CUPS_SERVER points at a socket
# of the scheduler this script starts and stops.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

for tool in cupsd lpadmin lpstat pdftotext pdfinfo; do
    command -v "$tool" >/dev/null || e2e_fail "missing tool: $tool (run test.sh)"
done

CUPS_DIR="$E2E_DIR/cups"
CUPSD_PID=""

stop_cupsd() { e2e_stop_pid "$CUPSD_PID"; }
# Stop the scheduler before lib.sh's cleanup, keeping the script's exit status for it.
trap 'status=$?; stop_cupsd; set +e; (exit $status); e2e_cleanup' EXIT

start_cupsd() {
    mkdir -p "$CUPS_DIR"/{etc,spool/tmp,cache,state,log,out}
    chmod 755 "$E2E_DIR" "$CUPS_DIR"
    chmod 777 "$CUPS_DIR/out"
    # Only a Unix socket of our own; no network, no sharing, no browsing.
    cat >"$CUPS_DIR/etc/cupsd.conf" <<CONF
Listen $CUPS_DIR/cups.sock
LogLevel debug
PreserveJobFiles Yes
PreserveJobHistory Yes
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultShared No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    # No User line: cupsd refuses root there. Printcap needs a value.
    cat >"$CUPS_DIR/etc/cups-files.conf" <<CONF
RequestRoot $CUPS_DIR/spool
TempDir $CUPS_DIR/spool/tmp
CacheDir $CUPS_DIR/cache
StateDir $CUPS_DIR/state
AccessLog $CUPS_DIR/log/access_log
ErrorLog $CUPS_DIR/log/error_log
PageLog $CUPS_DIR/log/page_log
Printcap /dev/null
FileDevice Yes
CONF
    cupsd -f -c "$CUPS_DIR/etc/cupsd.conf" -s "$CUPS_DIR/etc/cups-files.conf" \
        >"$CUPS_DIR/log/cupsd.out" 2>&1 &
    CUPSD_PID=$!
    export CUPS_SERVER="$CUPS_DIR/cups.sock"
    e2e_wait_for 20 "the private scheduler" scheduler_running
}

scheduler_running() { lpstat -r >/dev/null 2>&1; }

# A queue that writes to a file of ours, made the default destination.
add_default_queue() {
    lpadmin -p jottero-test -E -v "file://$CUPS_DIR/out/printed" -m raw 2>/dev/null \
        || e2e_fail "lpadmin could not add the queue"
    lpadmin -d jottero-test || e2e_fail "lpadmin could not make the queue the default"
    [ "$(lpstat -d)" = "system default destination: jottero-test" ] || e2e_fail "no default"
}

# File > Print Task. Up from the first entry wraps to the last (Exit); the entry above Exit is
# Print Task, whether the first entry is taken as active or not.
choose_print_task() {
    e2e_activate
    xdotool key alt+f
    e2e_wait_for 10 "the File menu" e2e_popup_shown
    xdotool key Up Up Return
}

completed_jobs() { lpstat -W completed -o jottero-test 2>/dev/null | grep -c . || true; }
job_completed() { (($(completed_jobs) >= $1)); }

# A long paragraph that must wrap, then numbered lines enough for a second page.
long_words=""
for i in $(seq 60); do long_words+="word$i "; done
dat_text=("\"Trip\",#1962-01-01#,\"Start ${long_words}end")
for i in $(seq 2 90); do dat_text+=("line $i of the text"); done
dat_text[-1]+='"'

e2e_write_dat '2,"Arial",10,#FALSE#,#FALSE#,0,0' \
    '1,"Holidays at the seaside with a rather long group name",1' \
    "${dat_text[@]}" \
    '1,"Other",1' \
    '"Other task",#1962-01-01#,"other"'

start_cupsd
e2e_start_jottero

# No default destination yet: one plain message box titled "Jottero"; nothing is printed.
choose_print_task
e2e_wait_for 20 "the message box" e2e_popup_shown
box=$(xdotool search --onlyvisible --pid "$JOTTERO_PID" --name '^Jottero$' | head -n 1)
[ -n "$box" ] || e2e_fail "the message box is not titled \"Jottero\""
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
xdotool key Return
e2e_wait_for 10 "the message box to close" e2e_popup_gone
[ -z "$(ls "$CUPS_DIR/spool" | grep '^d' || true)" ] || e2e_fail "a job reached the scheduler"

# With a default destination the task goes to it, without any dialog.
add_default_queue
choose_print_task
e2e_wait_for 60 "the job to complete" job_completed 1
e2e_popup_gone || e2e_fail "a window other than the main window is open after printing"

job_file=$(find "$CUPS_DIR/spool" -maxdepth 1 -name 'd*-001' | head -n 1)
[ -n "$job_file" ] || e2e_fail "the scheduler kept no job file"
# E2E_PRINT_KEEP=FILE keeps a copy of the printed document, to look at it.
[ -z "${E2E_PRINT_KEEP:-}" ] || cp "$job_file" "$E2E_PRINT_KEEP"
head -c 5 "$job_file" | grep -q '%PDF-' || e2e_fail "the job is not a PDF"

pages=$(pdfinfo "$job_file" | awk '/^Pages:/ {print $2}')
[ "$pages" = 2 ] || e2e_fail "expected 2 pages, got $pages"
page_width=$(pdfinfo "$job_file" | awk '/^Page size:/ {print $3}')

for page in 1 2; do
    text=$(pdftotext -layout -f "$page" -l "$page" "$job_file" -)
    # pdftotext shows the two blanks after each label as one.
    grep -qE 'Group: +Holidays at the seaside with a rather long group name' <<<"$text" \
        || e2e_fail "page $page: no group line"
    grep -qE 'Task: +Trip$' <<<"$text" || e2e_fail "page $page: no task line"
    grep -qE 'Alert Date: +None +Page +'"$page"'\b' <<<"$text" \
        || e2e_fail "page $page: no alert date line with \"Page $page\""
done
pdftotext -f 1 -l 1 "$job_file" - | grep -q '^Start word1 word2' || e2e_fail "no first body line"
pdftotext -f 2 -l 2 "$job_file" - | grep -q '^line 90 of the text$' || e2e_fail "no last line"

# Positions. The body's left edge b lies a tenth of the printable width W right of the printable
# area's left edge m, and the page number 0.78 W right of b: so W = (page - b) / 0.78 and
# m = b - W / 10. The printable area must be centred on the page (equal side margins), the
# header must start at b too, and wrapped lines must use most of W - W / 10 without passing it.
pdftotext -bbox -f 1 -l 1 "$job_file" "$E2E_DIR/bbox.html"
awk -v pw="$page_width" '
    function attr(name,   v) {
        match($0, name "=\"[0-9.]+\""); v = substr($0, RSTART + length(name) + 2, RLENGTH - length(name) - 3)
        return v + 0
    }
    /<word / {
        match($0, />[^<]*</); word = substr($0, RSTART + 1, RLENGTH - 2)
        if (word == "Group:") group = attr("xMin")
        if (word == "Start") body = attr("xMin")
        if (word == "Page") page = attr("xMin")
        if (word ~ /^word[0-9]+$/ && attr("xMax") > right) right = attr("xMax")
    }
    END {
        W = (page - body) / 0.78; m = body - W / 10
        printf "page %s pt, printable %.1f..%.1f, body %.1f, page number %.1f, right %.1f\n", pw, m, m + W, body, page, right
        ok = m > 0 && m + W <= pw && (m - (pw - m - W)) < 2 && (m - (pw - m - W)) > -2
        ok = ok && group == body && right <= m + W && right > body + 0.8 * 0.9 * W
        exit ok ? 0 : 1
    }' "$E2E_DIR/bbox.html" >"$E2E_DIR/geometry.txt" 2>&1 && geometry_ok=0 || geometry_ok=1
e2e_log "$(cat "$E2E_DIR/geometry.txt")"
[ "$geometry_ok" = 0 ] || e2e_fail "left margin, page number or wrap width wrong"

# Printing again works and makes a second job.
choose_print_task
e2e_wait_for 60 "the second job to complete" job_completed 2

e2e_close
e2e_pass
