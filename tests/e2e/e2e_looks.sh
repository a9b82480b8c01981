#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the desktop looks Qt meets on GNOME, Xfce and Cinnamon. On a real X server with the
# GTK platform theme, every caption and prompt shows whole (tst_captionfit, in the theme's font
# and in 11 points), and under its dark variant every text stays readable (tst_readablecolours).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

tests_dir="$(dirname "$JOTTERO_BIN")/tests"
for test in tst_captionfit tst_readablecolours; do
    [ -x "$tests_dir/$test" ] || { e2e_log "SKIP: $tests_dir/$test is not built"; exit 77; }
done
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if [ ! -e "$plugins/platformthemes/libqgtk3.so" ]; then
    e2e_log "SKIP: the GTK platform theme is not installed (package qt6-gtk-platformtheme; run test.sh)"
    exit 77
fi

run_look() {
    local what=$1
    shift
    e2e_log "$what"
    (cd "$E2E_WORK" && env HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" \
        XDG_RUNTIME_DIR="$E2E_DIR/runtime" QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 "$@") \
        >"$E2E_DIR/look.log" 2>&1 || { cat "$E2E_DIR/look.log" >&2; e2e_fail "$what"; }
}

run_look "captions whole under the GTK theme" "$tests_dir/tst_captionfit"
run_look "captions whole under the dark GTK theme" GTK_THEME=Adwaita:dark "$tests_dir/tst_captionfit"
# The test checks that the desktop's palette really is dark, so a theme that failed to load
# cannot pass for a readable one.
run_look "texts readable under the dark GTK theme" GTK_THEME=Adwaita:dark \
    JOTTERO_TEST_DARK_DESKTOP=1 "$tests_dir/tst_readablecolours"
e2e_pass
