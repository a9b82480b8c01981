#!/usr/bin/env bash
# Installs what Jottero needs, builds it in Release mode and starts it in the current folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tools/ensure-packages.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target jottero >/dev/null
exec "$here/build/jottero"
