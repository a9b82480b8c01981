#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Jottero needs, builds it in Release mode and starts it in the current folder.
# Arguments go to the program (for example `./run.sh --user` or `./run.sh ~/notes`).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tools/ensure-packages.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ -x "$here/build/jottero" ]; then
    echo "building..." >&2
else
    echo "building... (first time about a minute)" >&2
fi
cmake --build "$here/build" -j"$(nproc)" --target jottero >"$here/build/run-build.log" 2>&1 \
    || { tail -n 40 "$here/build/run-build.log" >&2; exit 1; }
exec "$here/build/jottero" "$@"
