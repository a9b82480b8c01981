#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end under a German locale: what a screen reader reads is German in the load failure's
# Retry/Cancel box (Qt's own buttons included), the menus, the status bar, the help window and
# its topics, the options, Qt's font chooser and the About box; the German menu accelerators
# work; and no caption is cut (the width it is shown at against the width it needs, measured on the same
# display). With E2E_SCREENS set, the main window, Options and About are photographed there as
# de-main.png, de-options.png and de-about.png.
# The accessibility bus needs a session bus of its own: the test runs inside dbus-run-session.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "missing tool: dbus-run-session (run test.sh)" >&2; exit 2; }
    # The accessibility bus keeps its socket under XDG_RUNTIME_DIR, else under ~/.cache where
    # every other run on the machine keeps and removes its own: this run gets a folder of its own.
    E2E_A11Y_RUNTIME=$(mktemp -d "${TMPDIR:-/tmp}/jottero-a11y.XXXXXX")
    export E2E_A11Y_RUNTIME
    E2E_SESSION_BUS=1 XDG_RUNTIME_DIR="$E2E_A11Y_RUNTIME" exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
trap 'status=$?; rm -rf "${E2E_A11Y_RUNTIME:?}"; (exit "$status"); e2e_cleanup' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$' || { e2e_log "SKIP: no de_DE.UTF-8 locale (run test.sh)"; exit 77; }
E2E_LOCALE=de_DE.UTF-8
here=$(dirname "$0")
widths=${E2E_CAPTION_WIDTH:-$(dirname "$JOTTERO_BIN")/tests/e2e_caption_width}
[ -x "$widths" ] || e2e_fail "no caption width helper at $widths"

check() { /usr/bin/python3 "$here/atspi_check.py" "$@"; }
fits() { /usr/bin/python3 "$here/atspi_widths.py" "$widths" "$@"; }
photo() {
    [ -n "${E2E_SCREENS:-}" ] || return 0
    mkdir -p "$E2E_SCREENS"
    import -display "$DISPLAY" -window root "$E2E_SCREENS/$1.png" || e2e_fail "no screenshot $1"
    e2e_log "screenshot: $E2E_SCREENS/$1.png"
}
shown_named() {
    xdotool search --all --onlyvisible --pid "$JOTTERO_PID" --name "$1" 2>/dev/null | head -n 1
}
window_shown() { [ -n "$(shown_named "$1")" ]; }
window_gone() { ! window_shown "$1"; }

good=('1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' '2,"Haus",2' '"Pflanzen",#2000-01-01#,"gießen"'
    '"Fenster",#1962-01-01#,""')
# Line 2 gives a word where the number of tasks belongs: the load stops with Retry and Cancel.
e2e_write_dat '1,"MS Sans Serif",10,#FALSE#,#FALSE#,0,0' 'zwei,"Haus",2' \
    '"Pflanzen",#2000-01-01#,"gießen"' '"Fenster",#1962-01-01#,""'

BOX_READ=0
read_the_failure_box() {
    ((BOX_READ)) && return 0
    window_shown '^Jottero$' || return 0
    check "push button|Wiederholen|" "push button|Abbrechen|" \
        "label|Das Programm kann nicht laufen: Zeile 2 der Datendatei enthält „"$'\u2068'"zwei"$'\u2069'"“, wo eine Zahl stehen muss|" \
        || e2e_fail "the load failure box is not German"
    fits "push button|Wiederholen|" "push button|Abbrechen|" \
        || e2e_fail "a caption of the load failure box is cut"
    BOX_READ=1
    # Mend the file, then Retry, the box's default button.
    e2e_write_dat "${good[@]}"
    xdotool windowactivate --sync "$(shown_named '^Jottero$')" >/dev/null 2>&1 || true
    xdotool key Return
}
E2E_WHILE_STARTING=read_the_failure_box
e2e_start_jottero
((BOX_READ)) || e2e_fail "the load failure box was never shown"

# The menus, the strips and the status bar.
check "menu item|Datei|" "menu item|Optionen...|" "menu item|Aufgabe drucken|" \
    "menu item|Beenden|" "menu item|Bearbeiten|" "menu item|Rückgängig|" \
    "menu item|Wiederholen|" "menu item|Suchen...|" "menu item|Hilfe|" "menu item|Inhalt|" \
    "menu item|Über Jottero...|" \
    "page tab list|Gruppen|Rechtsklick auf einen Reiter für Optionen" \
    "page tab list|Aufgaben|Rechtsklick auf einen Reiter für Optionen" "text|Aufgabentext|" \
    "frame|Status|" "label|Bereit|" "frame|Erinnerung|Erinnerungsdatum. Zum Setzen klicken" \
    "label| Erinnerung:|" "label|Keine|" \
    "frame|Erinnerungsdatum|Erinnerungsdatum. Zum Setzen klicken oder Strg+D drücken" \
    "frame|Datum|" "frame|Uhrzeit|" "page tab|Pflanzen|überfällig" \
    || e2e_fail "the main window is not German"
fits "label|Bereit|" "label| Erinnerung:|" "label|Keine|" \
    || e2e_fail "a caption of the status bar is cut"
photo de-main

# F1: the help window, its controls and the German help file beside the program.
xdotool key F1
e2e_wait_for 10 "the help window" window_shown '^Jottero-Hilfe$'
help=("push button|< Zurück|" "push button|Vorwärts >|" "push button|Suchen...|")
check "push button|< Zurück|" "push button|Vorwärts >|" \
    "push button|Suchen...|In diesem Thema suchen (Strg+F)" "list|Hilfethemen|" "list item|Erste Schritte|" \
    "list item|Was jede Meldung bedeutet|" || e2e_fail "the help is not German"
fits "${help[@]}" || e2e_fail "a caption of the help window is cut"
xdotool windowactivate --sync "$(shown_named '^Jottero-Hilfe$')" >/dev/null 2>&1 || true
xdotool key alt+F4
e2e_wait_for 10 "the help window to close" window_gone '^Jottero-Hilfe$'
e2e_activate

# Alt+D opens "&Datei", O chooses "&Optionen...".
xdotool key alt+d
e2e_wait_for 10 "the Datei menu" e2e_popup_shown
xdotool key o
e2e_wait_for 10 "the options" window_shown '^Jottero - Optionen$'
options=("panel|Erinnerungen ignorieren:|" "radio button|Nie|" "radio button|älter als 2 Werktage|"
    "radio button|älter als 1 Woche|" "panel|Aufgaben löschen:|"
    "radio button|1 Woche oder mehr überfällig|" "radio button|1 Monat oder mehr überfällig|"
    "push button|Schrift ändern|" "check box|Bei der Anmeldung an fällige Aufgaben erinnern|"
    "push button|OK|" "push button|Abbrechen|"
    "push button|Übernehmen|")
check "${options[@]}" || e2e_fail "the options are not German"
fits "${options[@]}" || e2e_fail "a caption of the options is cut"
photo de-options

# "Schrift ändern" opens Qt's font chooser, in German too.
xdotool windowactivate --sync "$(shown_named '^Jottero - Optionen$')" >/dev/null 2>&1 || true
/usr/bin/python3 "$here/atspi_press.py" "push button|Schrift ändern" || e2e_fail "no font button"
e2e_wait_for 10 "the font chooser" window_shown '^Schriftart auswählen$'
check "label|Schriftart|" "label|Schriftstil|" "label|Größe|" "panel|Beispiel|" \
    "push button|OK|" "push button|Abbrechen|" || e2e_fail "the font chooser is not German"
photo de-fontchooser
xdotool windowactivate --sync "$(shown_named '^Schriftart auswählen$')" >/dev/null 2>&1 || true
xdotool key Escape
e2e_wait_for 10 "the font chooser to close" window_gone '^Schriftart auswählen$'
xdotool windowactivate --sync "$(shown_named '^Jottero - Optionen$')" >/dev/null 2>&1 || true
xdotool key Escape
e2e_wait_for 10 "the options to close" window_gone '^Jottero - Optionen$'

# Alt+H opens "&Hilfe", B chooses "Ü&ber Jottero...".
e2e_activate
xdotool key alt+h
e2e_wait_for 10 "the Hilfe menu" e2e_popup_shown
xdotool key b
e2e_wait_for 10 "the About box" window_shown '^Über Jottero$'
about=("label|Version 2.0|Arial,8" "label|Verwendete Datendatei:|Arial,8" "push button|OK|Arial,8")
check "label|Version 2.0|" "label|Verwendete Datendatei:|" "text|Pfad der Datendatei|" \
    "push button|OK|" || e2e_fail "the About box is not German"
fits "${about[@]}" || e2e_fail "a caption of the About box is cut"
photo de-about
xdotool windowactivate --sync "$(shown_named '^Über Jottero$')" >/dev/null 2>&1 || true
xdotool key Return
e2e_wait_for 10 "the About box to close" window_gone '^Über Jottero$'

e2e_close
e2e_expect_dat "${good[@]}"
e2e_pass
