#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks the tree: every file in its place, the
# launcher and the metadata valid, the licence stated everywhere, and the installed program,
# started from elsewhere with --user, keeping its notebook in the per-user folder.
#
# Usage: bash install_test.sh BUILD_DIR TREE_DIR   (TREE_DIR is emptied first)
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"

build=$(readlink -f "${1:?usage: install_test.sh BUILD_DIR TREE_DIR}")
tree=${2:?usage: install_test.sh BUILD_DIR TREE_DIR}
src=$(readlink -f "$(dirname "$0")/../..")
for tool in desktop-file-validate appstreamcli reuse; do
    command -v "$tool" >/dev/null || { e2e_log "SKIP: missing tool $tool (test.sh installs it)"; exit 77; }
done

rm -rf "$tree"
cmake --install "$build" --prefix "$tree" >/dev/null || e2e_fail "cmake --install failed"
tree=$(readlink -f "$tree")

expected=(
    bin/jottero
    share/applications/jottero.desktop
    share/metainfo/jottero.metainfo.xml
    share/man/man1/jottero.1.gz
    share/doc/jottero/copyright
    share/doc/jottero/changelog.gz
    share/doc/jottero/NEWS.gz
)
# The help file and the icon are installed whenever the sources hold them.
[ -f "$src/resources/Jottero.hlp" ] && expected+=(share/jottero/Jottero.hlp)
[ -f "$src/resources/Jottero.de.hlp" ] && expected+=(share/jottero/Jottero.de.hlp)
[ -f "$src/resources/jottero.svg" ] && expected+=(share/icons/hicolor/scalable/apps/jottero.svg)
# The printing module, which the program loads at the first print, in <libdir>/jottero.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
expected+=("${libdir:-lib}/jottero/print.so")
for file in "${expected[@]}"; do
    [ -f "$tree/$file" ] || { find "$tree" >&2; e2e_fail "the installed tree lacks $file"; }
done
[ -x "$tree/bin/jottero" ] || e2e_fail "bin/jottero is not executable"
if command -v readelf >/dev/null; then
    readelf -d "$tree/bin/jottero" | grep -q 'NEEDED.*libQt6PrintSupport' \
        && e2e_fail "bin/jottero needs Qt Print Support at start"
    readelf -d "$tree/${libdir:-lib}/jottero/print.so" | grep -q 'NEEDED.*libQt6PrintSupport' \
        || e2e_fail "the printing module does not link Qt Print Support"
fi
gzip -t "$tree/share/man/man1/jottero.1.gz" || e2e_fail "the man page is no valid gzip file"

# Validators: hints and warnings are allowed, errors are not.
desktop-file-validate "$tree/share/applications/jottero.desktop" \
    || e2e_fail "desktop-file-validate rejects the desktop entry"
# appstreamcli, even pedantic, may say one thing only: that the id "jottero" is no reverse
# domain name, which is accepted until the project owns a domain.
metainfo="$tree/share/metainfo/jottero.metainfo.xml"
validation=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || true
e2e_log "appstreamcli: $(tr '\n' ' ' <<<"$validation")"
grep -Eq 'Validation (was successful|failed)' <<<"$validation" || e2e_fail "appstreamcli gave no verdict"
findings=$(grep -E '^[EWIP]: ' <<<"$validation" || true)
unexpected=$(grep -Ev '^W: [^ ]+ cid-desktopapp-is-not-rdns jottero$' <<<"$findings" || true)
[ -z "$unexpected" ] || e2e_fail "appstreamcli reports more than the accepted id warning: $unexpected"

# The licence: its full text in the sources, stated for every file there (when they are a git
# checkout: reuse lint reads .gitignore to leave build folders out), in the metadata and in the
# machine-readable copyright file.
[ -f "$src/LICENSE" ] || e2e_fail "no LICENSE in the sources"
cmp -s "$src/LICENSE" "$src/LICENSES/GPL-3.0-or-later.txt" || e2e_fail "LICENSE and LICENSES/ differ"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$src/LICENSE" || e2e_fail "LICENSE holds no GPL text"
grep -q 'Version 3, 29 June 2007' "$src/LICENSE" || e2e_fail "LICENSE is not the GPL version 3"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    reuse_report=$(reuse --root "$src" lint 2>&1) || { echo "$reuse_report" >&2; e2e_fail "reuse lint fails"; }
else
    e2e_log "the sources are no git checkout: reuse lint not run"
fi
grep -qx '  <project_license>GPL-3.0-or-later</project_license>' "$metainfo" \
    || e2e_fail "the metadata's project_license"
grep -qx '  <metadata_license>FSFAP</metadata_license>' "$metainfo" || e2e_fail "the metadata's metadata_license"
copyright="$tree/share/doc/jottero/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || e2e_fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || e2e_fail "the copyright file names no GPL-3+"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || e2e_fail "the copyright file does not point to GPL-3"
grep -q 'no-licence-yet\|none chosen' "$copyright" && e2e_fail "the copyright file still says no licence"

# The metadata's releases come from NEWS: the project's version, and each of its list items.
version=$(sed -n 's/^project(Jottero VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
grep -Eq "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\">" "$metainfo" \
    || e2e_fail "no release $version in the metadata"
zcat "$tree/share/doc/jottero/NEWS.gz" | cmp -s - "$src/NEWS" || e2e_fail "the installed NEWS differs"
# List items under "Version" headings, up to the first other heading (an underlined line).
items=$(awk '/^(-+|=+)$/ { if (prev ~ /^Version /) on = 1; else if (on) exit }
             on && /^- / { n++ } { prev = $0 } END { print n + 0 }' "$src/NEWS")
[ "$items" -gt 0 ] || e2e_fail "NEWS lists nothing"
[ "$(grep -c '<li>' "$metainfo")" -eq "$items" ] || e2e_fail "the metadata lists not the $items items of NEWS"
grep -qx 'Exec=jottero --user' "$tree/share/applications/jottero.desktop" \
    || e2e_fail "the launcher does not open the per-user notebook"
grep -qx 'Icon=jottero' "$tree/share/applications/jottero.desktop" || e2e_fail "the launcher's icon"

# The installed program, started by the launcher's command from some other folder, keeps its
# notebook in $XDG_DATA_HOME/Jottero, which it creates.
e2e_begin "$tree/bin/jottero"
data_home="$E2E_HOME/.local/share"
[ ! -e "$data_home/Jottero" ] || e2e_fail "the per-user folder exists before the start"

# Like e2e_start_jottero, but a first start may greet the user before the main window: a typed
# letter closes the greeting.
start_installed() {
    env -C "$E2E_WORK" HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_DATA_HOME="$data_home" \
        XDG_RUNTIME_DIR="$E2E_DIR/runtime" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 QT_QPA_PLATFORM=xcb \
        CUPS_SERVER="$E2E_DIR/no-cups.sock" PATH="$tree/bin:$PATH" jottero --user \
        >"$E2E_DIR/jottero.log" 2>&1 &
    JOTTERO_PID=$!
    local deadline=$((SECONDS + 20)) other
    until e2e_find_window; do
        e2e_process_ended "$JOTTERO_PID" && e2e_fail "jottero ended before showing its window"
        ((SECONDS < deadline)) || e2e_fail "timed out waiting for the window \"Jottero V2.0\""
        other=$(xdotool search --onlyvisible --pid "$JOTTERO_PID" 2>/dev/null | head -n 1) || true
        if [ -n "$other" ]; then
            xdotool windowactivate --sync "$other" >/dev/null 2>&1 || true
            xdotool key x
            sleep 0.2
        fi
        sleep 0.05
    done
    e2e_wait_for 10 "the window to settle" e2e_geometry_settled
    e2e_activate
}
start_installed

# The window's class matches the launcher's StartupWMClass, so the desktop pairs the two.
wm_class=$(xprop -id "$JOTTERO_WID" WM_CLASS)
[ "$wm_class" = 'WM_CLASS(STRING) = "jottero", "Jottero"' ] || e2e_fail "window class: $wm_class"

# The installed program starts without Qt Print Support and loads its printing module from the
# installed tree at the first print. No scheduler answers (CUPS_SERVER names no socket), so
# the print ends in a box saying there is no default printer.
maps() { cat "/proc/$JOTTERO_PID/maps" 2>/dev/null || true; }
module="$tree/${libdir:-lib}/jottero/print.so"
maps | grep -q 'libQt6PrintSupport' && e2e_fail "Qt Print Support is loaded at start"
maps | grep -qF "$module" && e2e_fail "the printing module is loaded at start"
e2e_activate
xdotool key alt+f
e2e_wait_for 10 "the File menu" e2e_popup_shown
xdotool key Up Up Return
e2e_wait_for 20 "the box after printing" e2e_popup_shown
maps | grep -qF "$module" || e2e_fail "the printing module was not loaded from $module"
box=$(xdotool search --onlyvisible --pid "$JOTTERO_PID" --name '^Jottero$' | head -n 1)
[ -n "$box" ] || e2e_fail "the box after printing is not titled \"Jottero\""
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
xdotool key Return
e2e_wait_for 10 "the box to close" e2e_popup_gone

# Help > Contents finds the installed help file: the program starts in a folder without one.
# Checked once the help file is installed; a window of the viewer must appear (not the menu).
help_window() {
    local wid type
    for wid in $(xdotool search --onlyvisible --pid "$JOTTERO_PID" 2>/dev/null); do
        [ "$wid" = "$JOTTERO_WID" ] && continue
        type=$(xprop -id "$wid" _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
        # Qt lists a menu as a menu first and as a normal window after it; the first type counts.
        type=${type#*= }
        type=${type%%,*}
        if [ "$type" = _NET_WM_WINDOW_TYPE_NORMAL ] || [ "$type" = _NET_WM_WINDOW_TYPE_DIALOG ]; then
            HELP_WID=$wid
            return 0
        fi
    done
    return 1
}
if [ -f "$tree/share/jottero/Jottero.hlp" ]; then
    [ ! -e "$data_home/Jottero/Jottero.hlp" ] || e2e_fail "a help file in the notebook's folder"
    e2e_activate
    xdotool key alt+h
    e2e_wait_for 10 "the Help menu" e2e_popup_shown
    xdotool key c
    e2e_wait_for 10 "the help viewer" help_window
    title=$(xdotool getwindowname "$HELP_WID")
    e2e_log "help window: $title"
    # JOTTERO_HELP_TITLE, a regular expression, tells the viewer from a box reporting a missing
    # file.
    grep -Eq "${JOTTERO_HELP_TITLE:-^Jottero Help}" <<<"$title" || e2e_fail "help window titled [$title]"
    e2e_screenshot help
    xdotool windowclose "$HELP_WID" 2>/dev/null || true
    e2e_wait_for 10 "the help viewer to close" e2e_popup_gone
else
    e2e_log "no help file installed yet: Help > Contents not checked"
fi

e2e_close
E2E_WORK_STARTED=$E2E_WORK
[ -z "$(ls -A "$E2E_WORK_STARTED")" ] || e2e_fail "files in the starting folder: $(ls -A "$E2E_WORK_STARTED")"
E2E_WORK="$data_home/Jottero"
e2e_expect_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' \
    '1,"Group 1",1' \
    '"Task 1",#1962-01-01#,""'
e2e_pass
