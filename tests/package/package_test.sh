#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with package.sh and checks it: its files, its control fields, its
# copyright file, lintian (no error and no missing hardening), and, as root, that it installs,
# that the installed jottero runs, and that it removes again.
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
for tool in dpkg-deb lintian cpack python3 readelf; do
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
    ./usr/share/doc/jottero/NEWS.gz
)
[ -f "$src/resources/Jottero.hlp" ] && expected+=(./usr/share/jottero/Jottero.hlp)
[ -f "$src/resources/Jottero.de.hlp" ] && expected+=(./usr/share/jottero/Jottero.de.hlp)
[ -f "$src/resources/jottero.svg" ] && expected+=(./usr/share/icons/hicolor/scalable/apps/jottero.svg)
for file in "${expected[@]}"; do
    grep -qx -- "$file" <<<"$contents" || { echo "$contents" >&2; fail "the package lacks $file"; }
done
# Printing's module, which the program loads at the first print, in <libdir>/jottero.
module=$(grep -E '^\./usr/lib/([^/]+/)?jottero/print\.so$' <<<"$contents" || true)
[ -n "$module" ] || { echo "$contents" >&2; fail "the package lacks printing's module (usr/lib/.../jottero/print.so)"; }
log "printing's module: $module"

depends=$(dpkg-deb --field "$deb" Depends)
log "Depends: $depends"
for dep in fonts-liberation libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep"
done
# Qt Print Support comes with the module; the pictures are read through Qt's SVG image plugin,
# which nothing links, so the package that ships the plugin must be named.
grep -Eq "(^|, )libqt6printsupport6( |,|$)" <<<"$depends" || fail "Depends lacks libqt6printsupport6"
svg_plugin=$(dpkg-query -S '*/qt6/plugins/imageformats/libqsvg.so' 2>/dev/null | head -n 1 | cut -d: -f1) || true
[ -n "$svg_plugin" ] || fail "no installed package ships Qt's SVG image plugin (qt6-svg-dev brings it)"
log "Qt's SVG image plugin comes with $svg_plugin"
grep -Eq "(^|, )$svg_plugin( |,|$)" <<<"$depends" || fail "Depends lacks $svg_plugin, which ships Qt's SVG image plugin"
# Built against Qt's private tab bar header: the package holds only with the same Qt release.
abi=$(dpkg-query -W -f='${Provides}' libqt6core6 | grep -o 'qt6-base-abi (= [^)]*)')
grep -qF -- "$abi" <<<"$depends" || fail "Depends lacks $abi"
[ "$(dpkg-deb --field "$deb" Section)" = utils ] || fail "Section: $(dpkg-deb --field "$deb" Section)"
[ "$(dpkg-deb --field "$deb" Priority)" = optional ] || fail "Priority: $(dpkg-deb --field "$deb" Priority)"
recommends=$(dpkg-deb --field "$deb" Recommends)
log "Recommends: $recommends"
for rec in qt6-wayland qt6-translations-l10n; do
    grep -Eq "(^|, )$rec( |,|$)" <<<"$recommends" || fail "Recommends lacks $rec"
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

# The long description says what the metadata's description says, paragraph for paragraph, in
# lines Debian accepts.
description=$(dpkg-deb --field "$deb" Description)
[ "$(head -n 1 <<<"$description")" = "desktop notebook for short tasks with alert dates" ] \
    || fail "the summary: $(head -n 1 <<<"$description")"
long=$(tail -n +2 <<<"$description")
while IFS= read -r line; do
    [[ $line =~ ^\ [^\ ] ]] || fail "a description line that is not one space and text: [$line]"
    ((${#line} <= 80)) || fail "a description line longer than 80: [$line]"
done <<<"$long"
from_package=$(sed -e 's/^ //' -e 's/^\.$//' <<<"$long" | awk 'BEGIN { RS = ""; ORS = "\n" } { gsub(/\n/, " "); print }')
from_metadata=$(python3 - "$unpacked/usr/share/metainfo/jottero.metainfo.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
description = ET.parse(sys.argv[1]).getroot().find("description")
for p in description.findall("p"):
    print(" ".join("".join(p.itertext()).split()))
PY
)
[ -n "$from_metadata" ] || fail "the metadata has no description paragraph"
[ "$from_package" = "$from_metadata" ] \
    || fail "the description differs from the metadata's: [$from_package] vs [$from_metadata]"

# The program starts without Qt Print Support and Qt SVG; the module brings the first.
needed=$(readelf -d "$unpacked/usr/bin/jottero" | grep NEEDED || true)
[ -n "$needed" ] || fail "readelf lists no library the program needs"
grep -q 'libQt6PrintSupport' <<<"$needed" && fail "usr/bin/jottero needs libQt6PrintSupport at start"
grep -q 'libQt6Svg' <<<"$needed" && fail "usr/bin/jottero needs libQt6Svg at start"
readelf -d "$unpacked/${module#./}" | grep -q 'NEEDED.*libQt6PrintSupport' \
    || fail "printing's module does not link libQt6PrintSupport"

copyright="$unpacked/usr/share/doc/jottero/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file names no GPL-3+"
cmp -s "$copyright" "$src/resources/copyright" || fail "the package's copyright file is not the sources'"

# lintian, informational and pedantic tags included; it warns that it runs as root, and only its
# findings count. Errors and any hardening tag (a function left unfortified, no BIND_NOW, no
# PIE, no stack protector, no RELRO) fail.
findings=$(lintian -I --pedantic "$deb" 2>/dev/null) || true
[ -z "$findings" ] || log "lintian: $findings"
grep -q '^E:' <<<"$findings" && fail "lintian reports errors"
# The printing module lies in a private folder: no ldconfig in the maintainer scripts.
grep -q 'maintscript-calls-ldconfig' <<<"$findings" && fail "the package runs ldconfig for a private module"
grep -E '^[A-Z]: [^ ]+: hardening-' <<<"$findings" && fail "lintian reports missing hardening"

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
remove() {
    apt remove jottero >/dev/null 2>&1 || log "could not remove the package again"
    rm -rf "$unpacked"
}
trap remove EXIT
apt install "$(readlink -f "$deb")" >/dev/null || fail "apt-get install failed"
[ -x /usr/bin/jottero ] || fail "no /usr/bin/jottero after installing"
version=$(cd "$out" && env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/jottero --version) \
    || fail "jottero --version failed"
[ "$version" = "Jottero 2.0" ] || fail "jottero --version printed [$version]"
[ ! -e "$out/Jottero.dat" ] || fail "jottero --version created Jottero.dat"
[ -f /usr/share/applications/jottero.desktop ] || fail "no launcher installed"
trap 'rm -rf "$unpacked"' EXIT
apt remove jottero >/dev/null || fail "apt-get remove failed"
[ ! -e /usr/bin/jottero ] || fail "/usr/bin/jottero is still there after removing the package"
log "PASS"
