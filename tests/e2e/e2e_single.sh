#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: one program per notebook, whatever path or runtime folder leads to it. A second
# start in the folder of an open notebook (the same path, a symbolic link, a bind mount, another
# XDG_RUNTIME_DIR) opens no window and exits 0 at once, leaving the first one's work alone; a
# first program that does not answer makes the second say so in a box; a program killed outright,
# also inside a PID namespace, leaves nothing that keeps the next start out.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

SECOND_PID=""

MIRROR=""
# A bind mount must not outlive the test, whatever ends it: the programs go first, so that none
# keeps it busy, then the mount, then the rest.
single_cleanup() {
    local status=$?
    set +e
    e2e_stop_pid "$SECOND_PID"
    e2e_stop_pid "$JOTTERO_PID"
    JOTTERO_PID=""
    [ -z "$MIRROR" ] || umount "$MIRROR"
    (exit "$status")
    e2e_cleanup
}
trap single_cleanup EXIT

# Starts another jottero in FOLDER (by default the first one's) with the same home, and the
# runtime folder RUNTIME (by default the first one's).
start_second() {
    local folder=${1:-$E2E_WORK} runtime=${2:-$E2E_DIR/runtime}
    env -C "$folder" HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" \
        XDG_RUNTIME_DIR="$runtime" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 \
        QT_QPA_PLATFORM=xcb "$JOTTERO_BIN" >"$E2E_DIR/second.log" 2>&1 &
    SECOND_PID=$!
}

second_ended() { e2e_process_ended "$SECOND_PID"; }

# Waits for the second program's end and sets SECOND_RC to its exit status.
wait_second() {
    e2e_wait_for "$1" "the second jottero to end" second_ended
    SECOND_RC=0
    wait "$SECOND_PID" || SECOND_RC=$?
    SECOND_PID=""
}

first_minimized() { ! e2e_find_window; }

main_windows() {
    xdotool search --onlyvisible --name '^Jottero V2\.0$' 2>/dev/null | wc -l
}

in_use_box_shown() {
    xdotool search --onlyvisible --pid "$SECOND_PID" --name '^Jottero$' >/dev/null 2>&1
}

e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,""'
cp "$E2E_WORK/Jottero.dat" "$E2E_DIR/original.dat"

# The ways a second start can reach the first one's notebook.
ln -s "$E2E_WORK" "$E2E_DIR/link"
mkdir -p "$E2E_DIR/mirror" "$E2E_DIR/other-runtime"
chmod 700 "$E2E_DIR/other-runtime"
bind_skipped=0
if mount --bind "$E2E_WORK" "$E2E_DIR/mirror" 2>/dev/null; then
    MIRROR="$E2E_DIR/mirror"
else
    bind_skipped=1
    e2e_log "mount --bind is not permitted here: the bind-mount case is left out"
fi

# A second start while the first runs with typing of its own.
e2e_start_jottero
e2e_click 1 text
xdotool type --delay 30 "typed in the first"
# The first saves its typing by itself once it loses the focus; the second must add nothing.
autosaved() { grep -q 'typed in the first' "$E2E_WORK/Jottero.dat"; }
for way in "same folder" "symbolic link" "bind mount" "other runtime folder"; do
    folder=$E2E_WORK
    runtime=$E2E_DIR/runtime
    case "$way" in
    "symbolic link") folder=$E2E_DIR/link ;;
    "bind mount")
        [ -n "$MIRROR" ] || continue
        folder=$MIRROR
        ;;
    "other runtime folder") runtime=$E2E_DIR/other-runtime ;;
    esac
    e2e_log "second start: $way"
    # Minimized first, so that coming to the front can be seen.
    xdotool windowminimize "$JOTTERO_WID"
    e2e_wait_for 10 "the first window to be minimized" first_minimized
    e2e_wait_for 10 "the first to save its typing" autosaved
    cp "$E2E_WORK/Jottero.dat" "$E2E_DIR/original.dat"
    start_second "$folder" "$runtime"
    wait_second 10
    [ "$SECOND_RC" -eq 0 ] || e2e_fail "$way: the second jottero ended with exit status $SECOND_RC"
    e2e_wait_for 10 "the first window to come back to the front ($way)" e2e_find_window
    [ "$(main_windows)" -eq 1 ] || e2e_fail "$way: $(main_windows) main windows are open, not one"
    cmp -s "$E2E_DIR/original.dat" "$E2E_WORK/Jottero.dat" \
        || e2e_fail "$way: the second start wrote the data file"
done
# Nothing of the lock lies next to the notebook (its previous version is kept beside it), and
# nothing of ours in the runtime folders.
ours_in_runtime=$(find "$E2E_DIR/runtime" "$E2E_DIR/other-runtime" -iname '*jottero*')
[ -z "$ours_in_runtime" ] || e2e_fail "files of ours in the runtime folders: $ours_in_runtime"

e2e_close
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,"typed in the first"'
cp "$E2E_WORK/Jottero.dat" "$E2E_DIR/saved.dat"

# A first program that does not answer: the second says the notebook is in use and ends
# without touching the file.
e2e_start_jottero
kill -STOP "$JOTTERO_PID"
start_second
e2e_wait_for 20 "the box saying the notebook is in use" in_use_box_shown
box=$(xdotool search --onlyvisible --pid "$SECOND_PID" --name '^Jottero$' | head -n 1)
box_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
xdotool windowactivate "$box" >/dev/null 2>&1 || true
e2e_wait_for 10 "the box to take the focus" box_has_focus
xdotool key Return
wait_second 10
[ "$SECOND_RC" -ne 0 ] || e2e_fail "the second jottero ended with status 0 though it opened nothing"
kill -CONT "$JOTTERO_PID"
cmp -s "$E2E_DIR/saved.dat" "$E2E_WORK/Jottero.dat" || e2e_fail "the refused start wrote the data file"
e2e_close

# A program killed outright leaves no lock behind: the next start opens the notebook.
e2e_start_jottero
kill -9 "$JOTTERO_PID"
wait "$JOTTERO_PID" 2>/dev/null || true
JOTTERO_PID=""
e2e_start_jottero
e2e_close
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,"typed in the first"'

# The same inside PID namespaces, where a process id means nothing to the next program.
any_main_window() {
    JOTTERO_WID=$(xdotool search --onlyvisible --name '^Jottero V2\.0$' 2>/dev/null | head -n 1) || true
    [ -n "$JOTTERO_WID" ]
}
start_in_namespace() {
    unshare --pid --fork --kill-child --mount-proc env -C "$E2E_WORK" HOME="$E2E_HOME" \
        XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_RUNTIME_DIR="$E2E_DIR/runtime" \
        LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 QT_QPA_PLATFORM=xcb "$JOTTERO_BIN" \
        >"$E2E_DIR/namespace.log" 2>&1 &
    JOTTERO_PID=$!
    e2e_wait_for 20 "the window of jottero in a PID namespace" any_main_window
}
namespace_skipped=0
if unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
    start_in_namespace
    # The program itself, the namespace's first process, is killed from outside.
    inner=$(pgrep -P "$JOTTERO_PID" | head -n 1)
    [ -n "$inner" ] || e2e_fail "no program found inside the PID namespace"
    kill -9 "$inner"
    e2e_wait_for 10 "the namespace to end" e2e_process_ended "$JOTTERO_PID"
    wait "$JOTTERO_PID" 2>/dev/null || true
    JOTTERO_PID=""
    e2e_wait_for 10 "the killed program's window to go" e2e_window_gone "$JOTTERO_WID"
    start_in_namespace
    e2e_geometry_settled || true
    e2e_close
    e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
        '1,"Group 1",1' \
        '"Task 1",#1962-01-01#,"typed in the first"'
else
    namespace_skipped=1
    e2e_log "unshare is not permitted here: the PID namespace case is left out"
fi

if ((bind_skipped || namespace_skipped)); then
    e2e_log "SKIP: every other case passed, but not all could be tried here"
    exit "$E2E_SKIP"
fi
e2e_pass
