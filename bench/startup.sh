#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up benchmark: time from exec to the first mapped window, jottero against a bare Qt window.
#
# Usage: bench/startup.sh [BUILD_DIR] [RUNS] [samples [KEY NOTEBOOK]]   (defaults: build, 20)
# With JOTTERO_BENCH_TO_IDLE=1 the figures are taken once the program has gone idle after its
# window appeared instead: the wall time to the last CPU it used before a quiet second (less
# than 0.2 ms of CPU in that second), and the CPU time of all its threads up to then (read from
# /proc every 10 ms), so that what a program does just after mapping (its icon) counts.
# With "samples" it prints one "sample KEY|floorKEY CPU_MS WALL_MS" line per run (KEY is
# "startup" unless given; with NOTEBOOK, jottero starts on a copy of that file each time) for
# bench.sh instead of the summary; the CPU time is that of all the program's threads at the
# moment it asked for its first window to be mapped (read by the preloaded libmapclock.so).
# Both programs run alternately under one private Xvfb without a window manager, so a map
# request becomes a MapNotify on the root window at once. xev watches the root window and
# stamps each MapNotify as it arrives; the time is that stamp minus the stamp taken just before
# the program is started. One untimed warm-up run of each comes first.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(readlink -f "${1:-$here/../build}")
runs=${2:-20}
mode=${3:-summary}
key=${4:-startup}
notebook=${5:-}
jottero="$build/jottero"
bare="$build/bench/bench_barewindow"
mapclock="$build/bench/libmapclock.so"
for bin in "$jottero" "$bare" "$mapclock"; do
    [ -x "$bin" ] || { echo "missing $bin: build the project with -DJOTTERO_BUILD_BENCHMARKS=ON first" >&2; exit 2; }
done
for tool in Xvfb xev xdpyinfo stdbuf; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool (run test.sh)" >&2; exit 2; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/jottero-bench.XXXXXX")
mkdir -p "$dir/work" "$dir/home/.config" "$dir/runtime"
chmod 700 "$dir/runtime"
xvfb_pid=""
xev_pid=""
reader_pid=""
app_pid=""

cleanup() {
    for pid in $app_pid $xev_pid $reader_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$dir"
}
trap cleanup EXIT

for n in $(seq 90 189); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb_pid" ] \
            && xdpyinfo -display ":$n" >/dev/null 2>&1; then
            export DISPLAY=":$n"
            break 2
        fi
        sleep 0.05
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "no free X display" >&2; exit 1; }

# One line per MapNotify on the root window, holding the time it was read.
stamps="$dir/maps"
: >"$stamps"
mkfifo "$dir/xev.fifo"
while IFS= read -r line; do
    [[ $line == MapNotify* ]] && echo "${EPOCHREALTIME/[,.]/}" >>"$stamps"
done <"$dir/xev.fifo" &
reader_pid=$!
stdbuf -oL xev -root -event substructure >"$dir/xev.fifo" 2>/dev/null &
xev_pid=$!
sleep 0.5 # xev selects its events once it is connected; nothing to race before the first run

# CPU microseconds of all threads of process $1 so far.
cpu_of() {
    local total=0 t ns
    for t in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$t" 2>/dev/null || continue
        total=$((total + ns / 1000))
    done
    echo "$total"
}

# Waits until process $1 has used less than 0.2 ms of CPU in a second; prints the wall stamp
# (microseconds) of the last CPU it used before that second and its CPU microseconds then.
wait_idle() {
    local pid=$1 deadline=$((SECONDS + 30)) now cpu last_cpu last_at quiet_from
    mkfifo "$dir/tick" 2>/dev/null || true
    exec 9<>"$dir/tick"
    last_cpu=$(cpu_of "$pid")
    last_at=${EPOCHREALTIME/[,.]/}
    quiet_from=$last_at
    while ((SECONDS < deadline)); do
        read -rt 0.01 -u 9 _ || true
        now=${EPOCHREALTIME/[,.]/}
        cpu=$(cpu_of "$pid")
        if ((cpu - last_cpu > 200)); then
            last_cpu=$cpu
            last_at=$now
            quiet_from=$now
        elif ((now - quiet_from >= 1000000)); then
            exec 9<&-
            echo "$last_at $last_cpu"
            return
        fi
    done
    exec 9<&-
    echo "$pid never went idle" >&2
    exit 1
}

# Runs one program, prints microseconds from exec to its first mapped window, and ends it.
time_one() {
    local bin=$1 before start mapped
    before=$(wc -l <"$stamps")
    rm -f "$dir/cpu"
    if [ -n "$notebook" ] && [ "$bin" = "$jottero" ]; then
        cp "$notebook" "$dir/work/Jottero.dat"
    fi
    start=${EPOCHREALTIME/[,.]/}
    env -C "$dir/work" HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" \
        XDG_RUNTIME_DIR="$dir/runtime" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 QT_QPA_PLATFORM=xcb \
        LD_PRELOAD="$mapclock" JOTTERO_BENCH_MAPCLOCK="$dir/cpu" \
        "$bin" >/dev/null 2>&1 &
    app_pid=$!
    local deadline=$((SECONDS + 30))
    while (($(wc -l <"$stamps") <= before)); do
        ((SECONDS < deadline)) || { echo "no window from $bin within 30s" >&2; exit 1; }
        sleep 0.01
    done
    mapped=$(sed -n "$((before + 1))p" "$stamps")
    local cpu_us=""
    while [ -z "$cpu_us" ]; do
        ((SECONDS < deadline)) || { echo "no CPU time noted by $bin" >&2; exit 1; }
        [ -s "$dir/cpu" ] && read -r cpu_us <"$dir/cpu"
    done
    if [ "${JOTTERO_BENCH_TO_IDLE:-}" = 1 ]; then
        read -r mapped cpu_us < <(wait_idle "$app_pid")
    fi
    # The shared libraries the program has mapped by now, for the fairness check at the end.
    awk '$6 ~ /\.so/ { print $6 }' "/proc/$app_pid/maps" 2>/dev/null | sort -u >"$dir/libs.$(basename "$bin")" || true
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    echo "$((mapped - start)) $cpu_us"
}

median_ms() {
    cut -d' ' -f1 | sort -n | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f", m / 1000 }'
}

time_one "$jottero" >/dev/null
time_one "$bare" >/dev/null
: >"$dir/jottero.us"
: >"$dir/bare.us"
for _ in $(seq "$runs"); do
    time_one "$jottero" >>"$dir/jottero.us"
    time_one "$bare" >>"$dir/bare.us"
done
# A fair floor loads what Qt loads for the same controls: the libraries only one of the two had
# mapped at the end of its last run are named (on stderr), so a difference shows at once.
only_jottero=$(comm -23 "$dir/libs.$(basename "$jottero")" "$dir/libs.$(basename "$bare")" | tr '\n' ' ')
only_bare=$(comm -13 "$dir/libs.$(basename "$jottero")" "$dir/libs.$(basename "$bare")" | tr '\n' ' ')
[ -z "$only_jottero" ] || echo "libraries only jottero had mapped: $only_jottero" >&2
[ -z "$only_bare" ] || echo "libraries only the bare window had mapped: $only_bare" >&2
if [ "$mode" = samples ]; then
    awk -v k="$key" '{ printf "sample %s %.3f %.3f\n", k, $2 / 1000, $1 / 1000 }' "$dir/jottero.us"
    awk -v k="floor$key" '{ printf "sample %s %.3f %.3f\n", k, $2 / 1000, $1 / 1000 }' "$dir/bare.us"
    exit 0
fi

jottero_ms=$(median_ms <"$dir/jottero.us")
bare_ms=$(median_ms <"$dir/bare.us")
echo "runs:             $runs each, alternating"
echo "jottero (median): $jottero_ms ms"
echo "bare Qt (median): $bare_ms ms"
awk -v j="$jottero_ms" -v b="$bare_ms" 'BEGIN { printf "ratio jottero/bare: %.2f\n", j / b }'
