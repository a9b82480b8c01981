#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and testing Jottero needs, builds it, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ensure-packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" \
    xvfb xauth openbox xdotool x11-utils imagemagick fonts-dejavu-core fonts-liberation locales \
    cups-daemon cups-client printer-driver-cups-pdf poppler-utils \
    clang libfuzzer-14-dev libclang-rt-14-dev clang-format \
    desktop-file-utils appstream lintian dpkg-dev file reuse \
    at-spi2-core python3-pyatspi dbus-x11 xclip wmctrl ninja-build ccache dbus-daemon faketime \
    python3-dbus python3-gi dunst procps util-linux mount \
    qt6-gtk-platformtheme syncthing curl qt6-translations-l10n

# The tests run in en_US and de_DE; make sure both locales exist.
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf8$' || ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo sed -i -E 's/^# *(en_US\.UTF-8 UTF-8|de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
    $sudo locale-gen >/dev/null
fi

# Benchmarks are built too, so they keep compiling; the package test (label package) builds the
# .deb in a build of its own.
# Ninja and ccache make a second build cost seconds; paths under the checkout are hashed relative
# to it, so clones and worktrees share one cache.
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=ON -DJOTTERO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
