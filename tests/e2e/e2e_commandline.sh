#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the command line. Help and version need no display and create nothing; a bad
# option or a missing folder ends with status 2 and creates nothing; a FOLDER argument opens the
# notebook in that folder, and the help file beside that notebook is the one shown.
# The help viewer is read over the accessibility bus, which needs a session bus of its own.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null \
        || { echo "SKIP: missing tool dbus-run-session (test.sh installs it)" >&2; exit 77; }
    E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# First without any display, before the harness starts its X server.
bin=$(readlink -f "${1:?usage: e2e_commandline.sh <path-to-jottero>}")
bare=$(mktemp -d "${TMPDIR:-/tmp}/jottero-cmdline.XXXXXX")
trap 'rm -rf "$bare"' EXIT
run_bare() { # run_bare ARGS...: sets rc, out, err
    rc=0
    env -C "$bare" -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$bare" \
        XDG_DATA_HOME="$bare/data" "$bin" "$@" >"$bare.out" 2>"$bare.err" || rc=$?
    out=$(cat "$bare.out")
    err=$(cat "$bare.err")
    rm -f "$bare.out" "$bare.err"
}
expect_nothing_created() {
    [ -z "$(ls -A "$bare")" ] || { ls -lAR "$bare" >&2; e2e_fail "$1 created files"; }
}

run_bare --version
[ "$rc" -eq 0 ] || e2e_fail "--version exited with $rc: $err"
[ "$out" = "Jottero 2.0" ] || e2e_fail "--version printed [$out]"
expect_nothing_created --version

run_bare --help
[ "$rc" -eq 0 ] || e2e_fail "--help exited with $rc: $err"
grep -q '^Usage: jottero \[options\] \[folder\]$' <<<"$out" || e2e_fail "--help printed [$out]"
grep -q -- '--user' <<<"$out" || e2e_fail "--help does not mention --user"
expect_nothing_created --help

run_bare --no-such-option
[ "$rc" -eq 2 ] || e2e_fail "a bad option exited with $rc"
[ -z "$out" ] || e2e_fail "a bad option printed to stdout: [$out]"
grep -q "Unknown option 'no-such-option'" <<<"$err" || e2e_fail "a bad option said [$err]"
grep -q '^Usage: jottero' <<<"$err" || e2e_fail "a bad option printed no usage on stderr"
expect_nothing_created "a bad option"

run_bare "$bare/missing"
[ "$rc" -eq 2 ] || e2e_fail "a missing folder exited with $rc"
[ "$err" = "jottero: no such folder: $bare/missing" ] || e2e_fail "a missing folder said [$err]"
expect_nothing_created "a missing folder"
rm -rf "$bare"
trap - EXIT

# Now with a display: FOLDER, given relative to where the program starts, is the notebook's
# folder. A rename shows that the notebook there is the one on screen.
e2e_begin "$bin"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
E2E_START_DIR=$E2E_WORK
E2E_WORK="$E2E_DIR/notes"
mkdir -p "$E2E_WORK"
E2E_ARGS=(../notes)
e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"In notes",1' \
    '"Only here",#1962-01-01#,"notes text"'
e2e_start_jottero
e2e_click 1 group_strip 12
e2e_popup_choose 1 group_strip 12
e2e_type_line "Renamed"
# The help is looked for first in that folder too, though the program runs elsewhere.
printf '# Help of the notes {#contents}\nFound beside the notebook.\n' >"$E2E_WORK/Jottero.hlp"
xdotool key F1
help_shown() {
    xdotool search --all --onlyvisible --pid "$JOTTERO_PID" --name '^Jottero Help$' >/dev/null 2>&1
}
e2e_wait_for 20 "the help viewer" help_shown
/usr/bin/python3 "$(dirname "$0")/atspi_check.py" "list item|Help of the notes|" \
    || e2e_fail "the help viewer does not show the help file beside the notebook"
e2e_close
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Renamed",1' \
    '"Only here",#1962-01-01#,"notes text"'
[ -z "$(ls -A "$E2E_START_DIR")" ] || e2e_fail "the starting folder got files: $(ls -A "$E2E_START_DIR")"
e2e_pass
