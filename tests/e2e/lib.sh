# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared e2e harness: a private X server, window manager, home and folder, and xdotool helpers.
#
# Usage in a script:  source lib.sh; e2e_begin "$@"; e2e_write_dat ...; e2e_start_jottero; ...;
#                     e2e_close; e2e_expect_dat ...; e2e_pass
# Every wait polls with short sleeps and gives up after a timeout, so a hang becomes a failure.
# A missing tool (X server, window manager, xdotool) skips the test with exit status 77, so a
# build without them still passes; test.sh installs them all.

set -euo pipefail

E2E_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)
E2E_DIR=""
E2E_WORK=""
E2E_HOME=""
E2E_PASSED=0
XVFB_PID=""
WM_PID=""
JOTTERO_PID=""
JOTTERO_WID=""
JOTTERO_BIN=""
# Run while a start waits for the main window: a first start in a folder shows the welcome
# window before it, which the usual tests simply answer.
E2E_WHILE_STARTING=e2e_answer_welcome
# The locale the program runs in.
E2E_LOCALE=en_US.UTF-8
# Arguments e2e_start_jottero passes to the program, and the folder it starts it in.
E2E_ARGS=()
E2E_START_DIR=""
WIN_X=0
WIN_Y=0
WIN_W=0
WIN_H=0
PX=0
PY=0

# Offsets inside the window, in pixels at 96 DPI (15 twips per pixel). The menu bar's height
# follows from its font; the strips start right under it.
E2E_MENU_H=20
E2E_TASK_STRIP_TOP=24 # 360 twips below the top of the client area
E2E_TASK_STRIP_LEFT=3 # 45 twips

e2e_log() { printf '[%s] %s\n' "$E2E_NAME" "$*" >&2; }

e2e_screenshot() {
    [ -n "${DISPLAY:-}" ] && [ -n "$E2E_DIR" ] || return 0
    local shot="$E2E_DIR/${1:-screenshot}.png"
    if import -display "$DISPLAY" -window root "$shot" 2>/dev/null; then
        e2e_log "screenshot: $shot"
    fi
}

e2e_fail() {
    e2e_log "FAIL: $*"
    e2e_screenshot failure
    if [ -n "$E2E_DIR" ] && [ -s "$E2E_DIR/jottero.log" ]; then
        e2e_log "jottero output (last lines):"
        tail -n 20 "$E2E_DIR/jottero.log" >&2
    fi
    exit 1
}

e2e_pass() {
    E2E_PASSED=1
    e2e_log "PASS"
    exit 0
}

e2e_stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        local i
        for i in $(seq 50); do
            e2e_process_ended "$pid" && break
            sleep 0.05
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}

e2e_cleanup() {
    local status=$?
    trap - EXIT
    if [ "$status" -ne 0 ] && [ "$E2E_PASSED" -eq 0 ] && [ -n "${DISPLAY:-}" ] && [ -n "$E2E_DIR" ] \
        && [ ! -e "$E2E_DIR/failure.png" ]; then
        e2e_screenshot failure
    fi
    e2e_stop_pid "$JOTTERO_PID"
    e2e_stop_pid "$WM_PID"
    e2e_stop_pid "$XVFB_PID"
    if [ -n "$E2E_DIR" ]; then
        if [ "$status" -eq 0 ]; then
            rm -rf "$E2E_DIR"
        else
            e2e_log "kept the test's folder: $E2E_DIR"
        fi
    fi
    exit "$status"
}

# True when the process is gone or a zombie (our child that ended but is not yet reaped).
e2e_process_ended() {
    local pid=$1 state
    [ -r "/proc/$pid/stat" ] || return 0
    state=$(sed -E 's/^[0-9]+ \(.*\) ([A-Za-z]).*/\1/' "/proc/$pid/stat" 2>/dev/null) || return 0
    [ "$state" = "Z" ] || [ "$state" = "X" ]
}

# Polls a command until it succeeds: e2e_wait_for SECONDS what command...
e2e_wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || e2e_fail "timed out after ${seconds}s waiting for $what"
        sleep 0.05
    done
}

e2e_start_xvfb() {
    local n
    for n in $(seq 90 189); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
            >"$E2E_DIR/xvfb.log" 2>&1 &
        XVFB_PID=$!
        local deadline=$((SECONDS + 10))
        while ((SECONDS < deadline)); do
            # Another run may have taken the number at the same moment: then ours exits.
            e2e_process_ended "$XVFB_PID" && break
            if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$XVFB_PID" ] \
                && xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.05
        done
        e2e_stop_pid "$XVFB_PID"
        XVFB_PID=""
    done
    e2e_fail "no free X display between :90 and :189"
}

e2e_wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

e2e_start_wm() {
    # The first synthesised key switches the server to the XTEST keyboard, which announces a
    # new keyboard map; a window manager that has its key bindings by then drops and re-grabs
    # them, and an Alt+F4 arriving in between is lost. So take that switch before openbox runs.
    xdotool key shift
    HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" openbox --sm-disable \
        >"$E2E_DIR/openbox.log" 2>&1 &
    WM_PID=$!
    e2e_wait_for 10 "the window manager" e2e_wm_running
}

E2E_SKIP=77

e2e_require_tools() {
    local tool
    for tool in Xvfb openbox xdotool xwininfo xprop xdpyinfo import cmp; do
        command -v "$tool" >/dev/null \
            || { e2e_log "SKIP: missing tool $tool (test.sh installs it)"; exit "$E2E_SKIP"; }
    done
}

# Sets up the display, the window manager and a fresh folder; the first argument is jottero.
e2e_begin() {
    JOTTERO_BIN=${1:-}
    if [ -z "$JOTTERO_BIN" ] || [ ! -x "$JOTTERO_BIN" ]; then
        e2e_log "usage: bash $E2E_NAME.sh <path-to-jottero>"
        exit 2
    fi
    JOTTERO_BIN=$(readlink -f "$JOTTERO_BIN")
    e2e_require_tools
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/jottero-e2e.XXXXXX")
    E2E_WORK="$E2E_DIR/work"
    E2E_HOME="$E2E_DIR/home"
    mkdir -p "$E2E_WORK" "$E2E_HOME/.config" "$E2E_DIR/runtime"
    chmod 700 "$E2E_DIR/runtime"
    trap e2e_cleanup EXIT
    unset WAYLAND_DISPLAY
    e2e_start_xvfb
    e2e_start_wm
}

# Writes the data file of the working folder from the given lines, each ended by CR LF.
e2e_write_dat() {
    printf '%s\r\n' "$@" >"$E2E_WORK/Jottero.dat"
}

e2e_read_geometry() {
    local info
    info=$(xwininfo -id "$JOTTERO_WID" 2>/dev/null) || return 1
    WIN_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    WIN_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    WIN_W=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    WIN_H=$(awk '/^ *Height:/ {print $2}' <<<"$info")
    grep -q 'Map State: IsViewable' <<<"$info"
}

# The window is placed once the same geometry is read twice in a row.
e2e_geometry_settled() {
    e2e_read_geometry || return 1
    local before="$WIN_X $WIN_Y $WIN_W $WIN_H"
    sleep 0.1
    e2e_read_geometry || return 1
    [ "$before" = "$WIN_X $WIN_Y $WIN_W $WIN_H" ]
}

e2e_find_window() {
    JOTTERO_WID=$(xdotool search --all --onlyvisible --pid "$JOTTERO_PID" --name '^Jottero V2\.0$' \
                      2>/dev/null | head -n 1) || true
    [ -n "$JOTTERO_WID" ]
}

# Any window jottero shows before its main window is the welcome window: go on with Enter.
e2e_answer_welcome() {
    local wid
    wid=$(xdotool search --onlyvisible --pid "$JOTTERO_PID" 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] || return 0
    e2e_find_window && return 0
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
    xdotool key Return
    e2e_wait_for 10 "the welcome window to close" e2e_window_gone "$wid"
}

e2e_window_gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Starts jottero in the working folder and waits for its main window.
e2e_start_jottero() {
    env -C "${E2E_START_DIR:-$E2E_WORK}" HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" \
        XDG_DATA_HOME="$E2E_HOME/.local/share" XDG_RUNTIME_DIR="$E2E_DIR/runtime" LC_ALL="$E2E_LOCALE" LANG="$E2E_LOCALE" \
        QT_QPA_PLATFORM=xcb "$JOTTERO_BIN" "${E2E_ARGS[@]}" >"$E2E_DIR/jottero.log" 2>&1 &
    JOTTERO_PID=$!
    local deadline=$((SECONDS + 20))
    until e2e_find_window; do
        e2e_process_ended "$JOTTERO_PID" && e2e_fail "jottero ended before showing its window"
        "$E2E_WHILE_STARTING"
        ((SECONDS < deadline)) || e2e_fail "timed out waiting for the window \"Jottero V2.0\""
        sleep 0.05
    done
    e2e_wait_for 10 "the window to settle" e2e_geometry_settled
    e2e_activate
}

e2e_has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$JOTTERO_WID" ]
}

e2e_activate() {
    xdotool windowactivate --sync "$JOTTERO_WID" >/dev/null 2>&1 || true
    e2e_wait_for 10 "the window to take the focus" e2e_has_focus
}

# Sets PX, PY to the screen point of a control:
#   group_strip DX   the group strip, DX pixels from its left end
#   task_tab N       the middle of task tab N (task tabs share one width, fixed by the layout)
#   panel N          status bar panel N (only 3, the alert date, is needed)
#   text             the middle of the text box
e2e_point() {
    e2e_read_geometry || e2e_fail "the window is gone"
    case "$1" in
    group_strip)
        PX=$((WIN_X + $2))
        PY=$((WIN_Y + E2E_MENU_H + 10))
        ;;
    task_tab)
        # As the layout does it: strip width = client width - 95 twips, tab = strip / 5.15.
        local tab
        tab=$(awk -v w="$WIN_W" 'BEGIN { t = int((w * 15 - 95) / 5.15 + 0.5); print int(t / 15 + 0.5) }')
        PX=$((WIN_X + E2E_TASK_STRIP_LEFT + tab * ($2 - 1) + tab / 2))
        PY=$((WIN_Y + E2E_MENU_H + E2E_TASK_STRIP_TOP + 14))
        ;;
    panel)
        [ "$2" = 3 ] || e2e_fail "no offset known for status bar panel $2"
        # Panels 3 to 5 have fixed widths at the right end; panel 3, some 80 pixels wide, has
        # its middle about 230 pixels left of the window's right edge.
        PX=$((WIN_X + WIN_W - 230))
        PY=$((WIN_Y + WIN_H - 10))
        ;;
    text)
        PX=$((WIN_X + WIN_W / 2))
        PY=$((WIN_Y + WIN_H / 2))
        ;;
    *) e2e_fail "unknown control $1" ;;
    esac
}

# e2e_click BUTTON CONTROL ARG: moves the real pointer there and clicks.
e2e_click() {
    local button=$1
    shift
    e2e_point "$@"
    xdotool mousemove "$PX" "$PY" click "$button"
}

# Windows of jottero that are mapped, main window included.
e2e_visible_windows() {
    xdotool search --onlyvisible --pid "$JOTTERO_PID" 2>/dev/null | wc -l
}

e2e_popup_shown() { (($(e2e_visible_windows) > 1)); }
e2e_popup_gone() { (($(e2e_visible_windows) <= 1)); }

# Right-clicks a control, waits for the pop-up menu and picks its entry number N (1 = top).
e2e_popup_choose() {
    local entry=$1
    shift
    e2e_click 3 "$@"
    e2e_wait_for 10 "the pop-up menu" e2e_popup_shown
    local keys=()
    local i
    for ((i = 0; i < entry; ++i)); do keys+=(Down); done
    xdotool key "${keys[@]}" Return
    e2e_wait_for 10 "the pop-up menu to close" e2e_popup_gone
}

# Types text into whatever has the focus, then presses Return.
e2e_type_line() {
    xdotool type --delay 30 "$1"
    xdotool key Return
}

# Closes the window as a user would (Alt+F4 through the window manager) and waits for the end.
e2e_close() {
    e2e_activate
    xdotool key alt+F4
    local deadline=$((SECONDS + 20))
    until e2e_process_ended "$JOTTERO_PID"; do
        ((SECONDS < deadline)) || e2e_fail "jottero did not end within 20s of Alt+F4"
        sleep 0.05
    done
    local rc=0
    wait "$JOTTERO_PID" || rc=$?
    JOTTERO_PID=""
    [ "$rc" -eq 0 ] || e2e_fail "jottero ended with exit status $rc"
}

# Compares the data file with the given lines, each ended by CR LF, byte for byte.
e2e_expect_dat() {
    local expected="$E2E_DIR/expected.dat"
    printf '%s\r\n' "$@" >"$expected"
    [ -f "$E2E_WORK/Jottero.dat" ] || e2e_fail "no Jottero.dat in $E2E_WORK"
    if ! cmp -s "$expected" "$E2E_WORK/Jottero.dat"; then
        e2e_log "expected Jottero.dat:"
        cat -A "$expected" >&2
        e2e_log "actual Jottero.dat:"
        cat -A "$E2E_WORK/Jottero.dat" >&2
        e2e_fail "Jottero.dat differs from what was expected"
    fi
}
