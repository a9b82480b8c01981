#!/usr/bin/env bash
# Installs what Jottero needs, builds it in Release mode and starts it in the current folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

PACKAGES=(build-essential cmake qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target jottero >/dev/null
exec "$here/build/jottero"
