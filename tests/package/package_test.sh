#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with package.sh and checks it: its files, its dependencies, lintian,
# and, as root, that it installs, that the installed jottero runs, and that it removes again.
#
# Usage: bash package_test.sh OUTPUT_DIR
set -euo pipefail
name=package_test
log() { printf '[%s] %s\n' "$name" "$*" >&2; }
fail() {
    log "FAIL: $*"
    exit 1
}

out=${1:?usage: package_test.sh OUTPUT_DIR}
src=$(readlink -f "$(dirname "$0")/../..")
for tool in dpkg-deb lintian cpack; do
    command -v "$tool" >/dev/null || { log "SKIP: missing tool $tool (test.sh installs it)"; exit 77; }
done

deb=$("$src/package.sh" "$out" | tail -n 1)
[ -f "$deb" ] || fail "package.sh printed no .deb: [$deb]"
[ "$(basename "$deb")" = "jottero_2.0_$(dpkg --print-architecture).deb" ] || fail "named $deb"
log "package: $deb"

contents=$(dpkg-deb --contents "$deb" | awk '{ print $NF }')
expected=(
    ./usr/bin/jottero
    ./usr/share/applications/jottero.desktop
    ./usr/share/metainfo/jottero.metainfo.xml
    ./usr/share/man/man1/jottero.1.gz
    ./usr/share/doc/jottero/copyright
    ./usr/share/doc/jottero/changelog.gz
)
[ -f "$src/resources/Jottero.hlp" ] && expected+=(./usr/share/jottero/Jottero.hlp)
[ -f "$src/resources/Jottero.de.hlp" ] && expected+=(./usr/share/jottero/Jottero.de.hlp)
[ -f "$src/resources/jottero.svg" ] && expected+=(./usr/share/icons/hicolor/scalable/apps/jottero.svg)
for file in "${expected[@]}"; do
    grep -qx -- "$file" <<<"$contents" || { echo "$contents" >&2; fail "the package lacks $file"; }
done

depends=$(dpkg-deb --field "$deb" Depends)
log "Depends: $depends"
for dep in fonts-liberation libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep"
done
[ -n "$(dpkg-deb --field "$deb" Description)" ] || fail "no description"

# lintian warns that it runs as root; only its findings count.
findings=$(lintian "$deb" 2>/dev/null) || true
[ -z "$findings" ] || log "lintian: $findings"
grep -q '^E:' <<<"$findings" && fail "lintian reports errors"

if [ "$(id -u)" -ne 0 ]; then
    log "not root: installing the package is not tried"
    log "PASS"
    exit 0
fi
if dpkg-query -W -f='${Status}' jottero 2>/dev/null | grep -q "install ok installed"; then
    log "a jottero package is installed already: installing ours is not tried, to leave it alone"
    log "PASS"
    exit 0
fi

# apt-get waits for a dpkg lock held by another installation on the machine.
apt() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"; }
remove() { apt remove jottero >/dev/null 2>&1 || log "could not remove the package again"; }
trap remove EXIT
apt install "$(readlink -f "$deb")" >/dev/null || fail "apt-get install failed"
[ -x /usr/bin/jottero ] || fail "no /usr/bin/jottero after installing"
version=$(cd "$out" && env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/jottero --version) \
    || fail "jottero --version failed"
[ "$version" = "Jottero 2.0" ] || fail "jottero --version printed [$version]"
[ ! -e "$out/Jottero.dat" ] || fail "jottero --version created Jottero.dat"
[ -f /usr/share/applications/jottero.desktop ] || fail "no launcher installed"
trap - EXIT
apt remove jottero >/dev/null || fail "apt-get remove failed"
[ ! -e /usr/bin/jottero ] || fail "/usr/bin/jottero is still there after removing the package"
log "PASS"
