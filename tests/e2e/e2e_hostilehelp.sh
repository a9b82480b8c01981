#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: a help file in the working folder that names local files as pictures, style
# sheets and links, in Markdown and HTML, makes jottero open none of them. Each named file is a
# named pipe with a writer waiting on it, so any open would let the writer through and leave its
# mark. F1 still shows the help, and SIGTERM afterwards ends jottero with the typed text saved.
# The help shown is read over AT-SPI, which needs a session bus of its own.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null \
        || { echo "SKIP: missing tool dbus-run-session (test.sh installs it)" >&2; exit 77; }
    E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

pipes="$E2E_DIR/pipes"
mkdir -p "$pipes" "$E2E_WORK/sub"
WRITERS=()

# A named pipe with a writer blocked in its open until someone opens the pipe for reading.
make_pipe() {
    local pipe=$1
    mkfifo "$pipe"
    (
        exec 3>"$pipe"
        : >"$pipe.opened"
    ) &
    WRITERS+=("$!")
}

stop_writers() {
    local pid
    for pid in "${WRITERS[@]}"; do
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
# The writers go first; the usual clean-up then sees the test's own exit status.
trap 'status=$?; stop_writers; (exit "$status"); e2e_cleanup' EXIT

relative=(md-picture.png sub/md-link.md html-picture.png html-style.css html-background.png
    css-url.png html-link.html)
for name in "${relative[@]}"; do make_pipe "$E2E_WORK/$name"; done
for name in abs-picture.png abs-style.css url-picture.png url-style.css url-link.html; do
    make_pipe "$pipes/$name"
done

cat >"$E2E_WORK/Jottero.hlp" <<HELP
# Hostile help {#contents}
Pictures: ![relative](md-picture.png) ![absolute]($pipes/abs-picture.png)
![url](file://$pipes/url-picture.png)

Links: [relative](sub/md-link.md), [url](file://$pipes/url-link.html), [topic](#second).

<img src="html-picture.png"> <img src="$pipes/abs-picture.png">
<link rel="stylesheet" href="html-style.css">
<link rel="stylesheet" href="$pipes/abs-style.css">
<link rel="stylesheet" href="file://$pipes/url-style.css">
<table background="html-background.png"><tr><td>cell</td></tr></table>
<div style="background-image: url(css-url.png)">styled</div>
<a href="html-link.html">html link</a>

# Second topic {#second}
<img src="file://$pipes/url-picture.png">
HELP

e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,""'

e2e_start_jottero
e2e_click 1 text
xdotool type --delay 30 "before help"

viewer_shown() {
    xdotool search --all --onlyvisible --pid "$JOTTERO_PID" --name '^Jottero Help$' >/dev/null 2>&1
}
xdotool key F1
e2e_wait_for 20 "the help viewer" viewer_shown
# The viewer shows the help file of the working folder, topics and all.
/usr/bin/python3 "$(dirname "$0")/atspi_check.py" "list item|Hostile help|" "list item|Second topic|" \
    || e2e_fail "the help viewer does not show the working folder's help file"
e2e_screenshot viewer

kill -TERM "$JOTTERO_PID"
deadline=$((SECONDS + 10))
until e2e_process_ended "$JOTTERO_PID"; do
    ((SECONDS < deadline)) || e2e_fail "jottero did not end within 10s of SIGTERM"
    sleep 0.05
done
rc=0
wait "$JOTTERO_PID" || rc=$?
JOTTERO_PID=""
[ "$rc" -eq 0 ] || e2e_fail "jottero ended with exit status $rc after SIGTERM"
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,"before help"'

# Every open of a pipe lets its writer through, which then marks the pipe and ends: with
# jottero gone, no writer may have got through.
opened=$(find "$E2E_WORK" "$pipes" -name '*.opened' | sort)
[ -z "$opened" ] || e2e_fail "jottero opened files the help file names: $opened"
for pid in "${WRITERS[@]}"; do
    e2e_process_ended "$pid" && e2e_fail "a writer got through: jottero opened one of the pipes"
done
e2e_pass
