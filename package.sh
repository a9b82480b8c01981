#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Jottero (Release, without tests) and prints the path of the .deb.
#
# Usage: ./package.sh [OUTPUT_DIR]   (default: build-package; the build goes in OUTPUT_DIR/build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out=$(realpath -m "${1:-$here/build-package}")
source "$here/tools/ensure-packages.sh"

ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev file
# Files and folders in the package get the usual permissions whatever the caller's umask.
umask 022
mkdir -p "$out"
rm -f "$out"/jottero_*.deb
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Configured for /usr, where the package installs: the printing module then goes to Debian's
# multiarch library folder (/usr/lib/<triplet>/jottero), a private folder that needs no
# ldconfig when the package is installed.
cmake -S "$here" -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DJOTTERO_BUILD_BENCHMARKS=OFF "${launcher[@]}" >"$out/configure.log" \
    || { cat "$out/configure.log" >&2; exit 1; }
echo "building... (first time about a minute)" >&2
cmake --build "$out/build" -j"$(nproc)" >"$out/build.log" 2>&1 \
    || { tail -n 40 "$out/build.log" >&2; exit 1; }
echo "packaging..." >&2
(cd "$out/build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) \
    || { cat "$out/cpack.log" >&2; exit 1; }
deb=$(find "$out" -maxdepth 1 -name 'jottero_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "cpack made no .deb (see $out/cpack.log)" >&2; exit 1; }
echo "$deb"
