#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmark suite: builds a Release tree in build-bench, generates notebooks of 1, 3, 10 and
# 30 MB and prints one table of each figure against its floor measured in the same run.
# Run by hand; it never fails a test. Usage: ./bench.sh [RUNS]   (default 15)
# JOTTERO_BENCH_BUILD=DIR measures an existing Release build with benchmarks instead.
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
build="$root/build-bench"
runs=${1:-15}
if [ -n "${JOTTERO_BENCH_BUILD:-}" ]; then
    # An existing Release build made with -DJOTTERO_BUILD_BENCHMARKS=ON, used as it is.
    build=$(cd "$JOTTERO_BENCH_BUILD" && pwd)
else
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work} CCACHE_DIR=${CCACHE_DIR:-/work/.ccache}
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DJOTTERO_BUILD_BENCHMARKS=ON "${launcher[@]}" >/dev/null
    cmake --build "$build" -j2 >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/jottero-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
for mb in 1 3 10 30; do
    "$build/bench/bench_makenotebook" "$mb" "$work/notebook-$mb.dat"
done
samples="$work/samples"
: >"$samples"
export QT_QPA_PLATFORM=offscreen LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8

echo "measuring load and save ($runs runs)..." >&2
"$build/bench/bench_datafile" timing "$work/notebook-10.dat" "$work/notebook-30.dat" "$runs" >>"$samples" 2>>"$work/log"
echo "measuring repeated loads in one process..." >&2
"$build/bench/bench_datafile" repeat "$work/notebook-30.dat" 30 "$runs" >>"$samples" 2>>"$work/log"
echo "measuring peak memory..." >&2
for _ in 1 2 3; do
    empty=$("$build/bench/bench_datafile" peak 2>>"$work/log" | awk '/^peak/ { print $2 }')
    full=$("$build/bench/bench_datafile" peak 2>>"$work/log" "$work/notebook-30.dat" | awk '/^peak/ { print $2 }')
    size=$(stat -c %s "$work/notebook-30.dat")
    awk -v e="$empty" -v f="$full" -v s="$size" \
        'BEGIN { printf "sample memory %.4f %.4f\n", (f - e) * 1024 / s, (f - e) * 1024 / s }' >>"$samples"
    all=$("$build/bench/bench_datafile" peakall 2>>"$work/log" "$work/notebook-30.dat" | awk '/^peak/ { print $2 }')
    awk -v e="$empty" -v f="$all" -v s="$size" \
        'BEGIN { printf "sample memoryall %.4f %.4f\n", (f - e) * 1024 / s, (f - e) * 1024 / s }' >>"$samples"
done
echo "measuring typing..." >&2
for mb in 1 2 5; do
    "$build/bench/bench_gui" typing "$mb" "$runs" >>"$samples" 2>>"$work/log"
done
"$build/bench/bench_gui" inline "$runs" >>"$samples" 2>>"$work/log"
echo "measuring typing through an autosave..." >&2
"$build/bench/bench_gui" autosave "$work/notebook-30.dat" 5 "$runs" >>"$samples" 2>>"$work/log"
echo "measuring the bytes written while typing (30 s)..." >&2
"$build/bench/bench_gui" writevolume "$work/notebook-30.dat" 30 >>"$samples" 2>>"$work/log"
echo "measuring find as you type..." >&2
"$build/bench/bench_find" "$work/notebook-30.dat" "$runs" >>"$samples" 2>>"$work/log"
echo "measuring the group strip..." >&2
"$build/bench/bench_gui" strip "$runs" >>"$samples" 2>>"$work/log"
echo "measuring many groups..." >&2
"$build/bench/bench_manygroups" samples >"$work/groups" 2>>"$work/log" || echo "bench_manygroups failed" >&2
grep '^sample ' "$work/groups" >>"$samples" || true
echo "measuring an exit with nothing changed..." >&2
"$build/bench/bench_gui" exit "$work/notebook-30.dat" "$runs" >>"$samples" 2>>"$work/log"
echo "measuring the idle window..." >&2
for _ in $(seq $((runs < 5 ? runs : 5))); do
    "$build/bench/bench_gui" idle jottero 3000 >>"$samples" 2>>"$work/log"
    "$build/bench/bench_gui" idle bare 3000 >>"$samples" 2>>"$work/log"
done
echo "measuring start-up..." >&2
if ! bash "$root/bench/startup.sh" "$build" "$runs" samples >>"$samples" 2>"$work/startup.err"; then
    echo "start-up not measured: $(tail -1 "$work/startup.err")" >&2
fi
echo "measuring start-up to idle..." >&2
if ! JOTTERO_BENCH_TO_IDLE=1 bash "$root/bench/startup.sh" "$build" "$runs" samples toidle \
    >>"$samples" 2>"$work/startup.err"; then
    echo "start-up to idle not measured: $(tail -1 "$work/startup.err")" >&2
fi
echo "measuring start-up with a task text of one 1,000,000-character line..." >&2
awk 'BEGIN {
    srand(29); s = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    printf "1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n1,\"Group 1\",1\r\n\"Task 1\",#1962-01-01#,\""
    for (i = 0; i < 1000000; ++i) printf "%s", substr(s, int(rand() * 62) + 1, 1)
    printf "\"\r\n"
}' >"$work/longline.dat"
if ! bash "$root/bench/startup.sh" "$build" $((runs < 7 ? runs : 7)) samples longline "$work/longline.dat" \
    >>"$samples" 2>"$work/startup.err"; then
    echo "long-line start-up not measured: $(tail -1 "$work/startup.err")" >&2
fi
if [ -x "$build/bench/bench_print" ]; then
    echo "measuring printing..." >&2
    "$build/bench/bench_print" >"$work/print" 2>>"$work/log" || echo "bench_print failed" >&2
    "$build/bench/bench_print" samples $((runs < 5 ? runs : 5)) >>"$samples" 2>>"$work/log" \
        || echo "bench_print samples failed" >&2
fi

# Rows: key, floor key, label, goal (ratio of medians; "growth" and "memory" rows are special).
awk '
function median(list,    n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
    if (n == 0) return ""
    return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function lo(list,    n, a, i, m) { n = split(list, a, " "); m = a[1]; for (i = 2; i <= n; i++) if (a[i] + 0 < m + 0) m = a[i]; return m }
function hi(list,    n, a, i, m) { n = split(list, a, " "); m = a[1]; for (i = 2; i <= n; i++) if (a[i] + 0 > m + 0) m = a[i]; return m }
function pct(list, p,    n, a, i, j, t, k) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
    if (n == 0) return ""
    k = int(p * n + 0.999); if (k < 1) k = 1
    return a[k]
}
function spread(list) { return (list == "") ? "-" : sprintf("median %.2f, 95th %.2f (%.2f-%.2f)", median(list), pct(list, 0.95), lo(list), hi(list)) }
function fig(list) { return (list == "") ? "-" : sprintf("%.2f (%.2f-%.2f)", median(list), lo(list), hi(list)) }
function ratio(a, b) { return (a == "" || b == "" || median(b) == 0) ? "-" : sprintf("%.2f", median(a) / median(b)) }
function row(label, key, floor, goal,    rw, rc) {
    if (!(key in wall)) { printf "| %s | not measured | | | | | | %s |\n", label, goal; return }
    printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", label, fig(wall[key]), fig(wall[floor]), ratio(wall[key], wall[floor]), fig(cpu[key]), fig(cpu[floor]), ratio(cpu[key], cpu[floor]), goal
}
function growth(label, small, large, goal, floorSmall, floorLarge,    w, c, fw, fc) {
    # Per doubling of the data, from the medians at 10 and 30 MB (log2 3 doublings). The growth
    # of the floor stands beside it: past the processor cache the floor grows faster too.
    w = (median(wall[large]) / median(wall[small])) ^ (1 / (log(3) / log(2)))
    c = (median(cpu[large]) / median(cpu[small])) ^ (1 / (log(3) / log(2)))
    fw = (median(wall[floorLarge]) / median(wall[floorSmall])) ^ (1 / (log(3) / log(2)))
    fc = (median(cpu[floorLarge]) / median(cpu[floorSmall])) ^ (1 / (log(3) / log(2)))
    printf "| %s | 10 MB %.2f, 30 MB %.2f ms | floor grows %.2f | %.2f | 10 MB %.2f, 30 MB %.2f ms | floor grows %.2f | %.2f | %s |\n", label, median(wall[small]), median(wall[large]), fw, w, median(cpu[small]), median(cpu[large]), fc, c, goal
}
$1 == "sample" { cpu[$2] = cpu[$2] " " $3; wall[$2] = wall[$2] " " $4 }
END {
    print "All times in ms: median (range). Ratio = median / median of the floor measured in the same run."
    print ""
    print "| Row | Wall | Floor wall | Ratio | CPU | Floor CPU | Ratio | Goal |"
    print "|---|---|---|---|---|---|---|---|"
    # The goals of the second round first, so the table keeps one order.
    print "| **Second round** | | | | | | | |"
    row("Longest hold of the window thread by one key typed through an autosave, 35 MB notebook (30 MB plus the 5 MB text shown), vs bare QPlainTextEdit", "autosavestall", "floorautosavestall", "<= 10 ms above; worst < 50 ms")
    row("Exit with nothing changed, 30 MB notebook, vs closing a bare window", "exit", "floorexit", "no write; <= 15 ms above")
    if ("exitwritten" in wall)
        printf "| Notebook bytes written by all those exits | %s | | | | | | 0 |\n", fig(wall["exitwritten"])
    row("Idle shown window for 3 s vs a bare window with the same controls", "idle", "flooridle", "CPU <= 1.05x")
    row("Wake-ups of that idle window in 3 s (count, not ms)", "idlewakeups", "flooridlewakeups", "no more than the bare window")
    if (("groups2000" in wall) && ("groups32767" in wall)) {
        # Per doubling of the groups, from the medians at 2,000 and 32,767 (log2 16.4 doublings).
        w = (median(wall["groups32767"]) / median(wall["groups2000"])) ^ (1 / (log(32767 / 2000) / log(2)))
        c = (median(cpu["groups32767"]) / median(cpu["groups2000"])) ^ (1 / (log(32767 / 2000) / log(2)))
        printf "| Groups: to the first window, growth per doubling from 2,000 to 32,767 groups | 2,000 %.2f, 32,767 %.2f ms | | %.2f | 2,000 %.2f, 32,767 %.2f ms | | %.2f | growth per doubling <= 2.1; 32,767 < 500 ms |\n", median(wall["groups2000"]), median(wall["groups32767"]), w, median(cpu["groups2000"]), median(cpu["groups32767"]), c
    } else
        print "| Groups: to the first window, growth per doubling from 2,000 to 32,767 groups | not measured | | | | | | growth per doubling <= 2.1; 32,767 < 500 ms |"
    row("A group click at 32,767 groups, strip repainted, vs the same click on a plain QTabBar of 50 tabs", "groupclick32767", "floorgroupclick", "< 10 ms")
    row("Printing 1 MB to a PDF vs QTextDocument::print of the same text", "print", "floorprint", "<= 1.0x")
    row("Load 30 MB, fresh memory each time, vs a read into huge pages plus one scan", "load30", "readhuge30", "<= 2x")
    row("Load 30 MB again and again in one process (as adding a group does) vs the same floor", "loadagain30", "readhugeagain30", "<= 2x")
    growth("Load growth per doubling (10->30 MB)", "load10", "load30", "<= 2.05", "readhuge10", "readhuge30")
    row("Save 30 MB, an autosave after the first save of the session, vs the streaming floor (a reused 1 MB buffer, fsync, rename, folder fsync)", "save30", "streamsave30", "<= 1.1x")
    row("Start-up to idle vs the bare window with the same controls, both measured to idle", "toidle", "floortoidle", "<= 1.05x, CPU and wall")
    if ("writevolume" in wall) {
        printf "| Bytes written to the notebook per minute of typing (30 MB; 3 s bursts, 2.5 s pauses) | %s | | | | | | one rewrite per 30 s |\n", fig(wall["writevolume"])
        if ("writejournal" in wall)
            printf "| Bytes appended to its journal per minute of the same typing (the typed text on disk within about 1 s) | %s | | | | | | small |\n", fig(wall["writejournal"])
        printf "| Bytes the program wrote to any file per minute of the same typing | %s | | | | | | |\n", fig(wall["writeall"])
    }
    row("Typing one key in the middle of a 1,000,000-character line vs in a 60-character line", "keyinline", "floorkeyinline", "usual speed")
    print "| **First round** | | | | | | | |"
    row("Load 30 MB vs reading the bytes", "load30", "read30", "<= 3x")
    row("Save 30 MB vs write+fsync+rename of one ready buffer", "save30", "floorsave30", "<= 1.3x")
    growth("Save growth per doubling (10->30 MB)", "save10", "save30", "<= 2.1x", "streamsave10", "streamsave30")
    if ("memory" in wall)
        printf "| Peak memory, 30 MB open (bytes per file byte above the empty program) | %s | | | | | | <= 2.5 |\n", fig(wall["memory"])
    if ("memoryall" in wall)
        printf "| The same after every task was shown once | %s | | | | | | <= 2.5 |\n", fig(wall["memoryall"])
    row("Typing one key, 1 MB text vs bare QPlainTextEdit", "typing1", "floortyping1", "<= 2x, flat")
    row("Typing one key, 2 MB text vs bare QPlainTextEdit", "typing2", "floortyping2", "<= 2x, flat")
    row("Typing one key, 5 MB text vs bare QPlainTextEdit", "typing5", "floortyping5", "<= 2x, flat")
    if ("find" in wall) {
        printf "| Find as you type, 30 MB: key to results shown vs a byte search of the file for every place of the same text | %s | %s | %s | %s | %s | %s | <= 50 ms median, <= 100 ms 95th |\n", spread(wall["find"]), spread(wall["floorfind"]), ratio(wall["find"], wall["floorfind"]), spread(cpu["find"]), spread(cpu["floorfind"]), ratio(cpu["find"], cpu["floorfind"])
        printf "| Find: the handling of the key itself, all that typing waits for | %s | | | %s | | | <= 16 ms median |\n", spread(wall["findkey"]), spread(cpu["findkey"])
        printf "| Find: folding the 30 MB notebook once, while the bar opens | %s | | | %s | | | |\n", fig(wall["findprepare"]), fig(cpu["findprepare"])
    }
    row("Start-up to first mapped window vs bare window", "startup", "floorstartup", "<= 1.10x")
    row("Start-up to first mapped window, a task of one 1,000,000-character line, vs bare window", "longline", "floorlongline", "window within 1 s of CPU")
    row("Refill group strip, 50 groups vs bare QTabBar", "strip", "floorstrip", "<= 1.3x")
}' "$samples"
# Printing is held against its own growth: each doubling of the text at most 2.3 times the time.
if [ -s "$work/print" ]; then
    echo ""
    echo "Printing (bench/bench_print: CPU time per text size, ratio per doubling, goal <= 2.3):"
    echo ""
    cat "$work/print"
fi
# The group strip at each number of groups: start-up, growth per doubling, a group click.
if grep -qv '^sample ' "$work/groups" 2>/dev/null; then
    echo ""
    echo "Groups (bench/bench_manygroups: goal growth per doubling <= 2.1, 32,767 groups < 500 ms, a click < 10 ms):"
    echo ""
    grep -v '^sample ' "$work/groups"
fi
