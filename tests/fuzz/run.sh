#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the data file reader's fuzz target with clang (libFuzzer, ASan, UBSan) and runs it for
# the given number of seconds (default 60) on a copy of the seed corpus.
set -euo pipefail
seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$root/build/fuzz"
mkdir -p "$out/corpus"

flags=(-std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -DQT_NO_CAST_FROM_ASCII -I"$root/src")
qt=$(pkg-config --cflags --libs Qt6Core Qt6Gui)
# shellcheck disable=SC2086
clang++ "${flags[@]}" "$here/fuzz_datafile.cpp" "$root/src/core/notebook/DataFile.cpp" \
    "$root/src/core/notebook/Notebook.cpp" "$root/src/core/notebook/StoredText.cpp" \
    "$root/src/core/notebook/Utf8Check.cpp" \
    "$root/src/core/notebook/VisibleText.cpp" "$root/src/core/notebook/FileBytes.cpp" $qt \
    -o "$out/fuzz_datafile"

cp -n "$here"/corpus/* "$out/corpus/" 2>/dev/null || true
cd "$out"
"$out/fuzz_datafile" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$out/corpus" 2>&1 | tee "$out/last-run.log" | grep -E "^(#|stat::|==|SUMMARY)" | tail -n 12
