#!/usr/bin/env bash
# On a real X server with the accessibility bus: right-clicks the address field and the result
# box of the real program and walks each context menu with the arrow keys. Qt keeps popup menus
# out of the accessible tree but announces each item as it takes the focus, so the item names
# are read from AT-SPI, as a screen reader hears them: German, whatever the locale; English
# where Qt's German translations are not installed.
#
# Usage: e2e_contextmenu.sh <path to quendrel>
set -euo pipefail
export LC_ALL=
program=$1
. "$(dirname "$0")/../support/session.sh"
session_need xdotool qtpaths6

# The items that are enabled in both walks (Redo is not, and arrow keys pass over it), each
# with its shortcut after a tab, as Qt names them.
t=$'\t'
german=("Rückgängig${t}Strg+Z" "Ausschneiden${t}Strg+X" "Kopieren${t}Strg+C"
    "Einfügen${t}Strg+V" "Löschen" "Alles auswählen${t}Strg+A")
english=("Undo${t}Ctrl+Z" "Cut${t}Ctrl+X" "Copy${t}Ctrl+C" "Paste${t}Ctrl+V" "Delete"
    "Select All${t}Ctrl+A")

session_x
session_wm
session_dbus
session_a11y
focus=$SESSION_DIR/focus
session_focus_log "$focus"

# The menu items that took the focus since line FROM of the focus log.
items_since() {
    tail -n +"$1" "$focus" | sed -n 's/^menu item: //p'
}

# Right-clicks at X,Y of the window and presses Down once per expected item, waiting for each.
walk_menu() {
    local window=$1 x=$2 y=$3 what=$4
    shift 4
    local from=$(($(wc -l <"$focus") + 1)) i
    xdotool mousemove --window "$window" "$x" "$y" click 3
    for ((i = 1; i <= $#; i++)); do
        xdotool key Down
        has_items() { [ "$(items_since "$from" | wc -l)" -ge "$1" ]; }
        wait_for has_items "$i" || break
    done
    xdotool key Escape
    local heard expected
    heard=$(items_since "$from")
    expected=$(printf '%s\n' "$@")
    if [ "$heard" != "$expected" ]; then
        echo "contextmenu: $what: heard" >&2
        echo "$heard" >&2
        echo "contextmenu: expected" >&2
        echo "$expected" >&2
        exit 1
    fi
    echo "contextmenu: $what: $(echo "$heard" | tr '\t' ' ' | paste -sd '|')"
}

# Starts PROGRAM, gives both fields text, a selection and an undo step, and walks both menus.
check_menus() {
    local binary=$1 language=$2
    shift 2
    session_app LANG="$language" "$binary"
    local window=$session_window

    # The address field: typed (Undo), its end selected (Cut, Copy, Delete) and copied (Paste).
    xdotool type --delay 20 'kim@example.org'
    xdotool key shift+Left shift+Left shift+Left ctrl+c
    walk_menu "$window" 150 18 "address field, LANG=$language" "$@"

    # The result box, shown by Encode: one character typed and selected.
    xdotool key Return
    xdotool mousemove --window "$window" 150 110 click 1
    xdotool key ctrl+End x shift+Left
    walk_menu "$window" 150 110 "result box, LANG=$language" "$@"

    kill "$session_app_pid"
    wait "$session_app_pid" 2>/dev/null || true
}

# An English locale, as a user's system may have: the menus are German all the same.
check_menus "$program" en_US.UTF-8 "${german[@]}"

# The same program where Qt's translations folder holds no German file: qt.conf beside a copy
# of it moves that folder, and the menus stay English.
mkdir -p "$SESSION_DIR/untranslated"
cp "$program" "$SESSION_DIR/untranslated/quendrel"
cat >"$SESSION_DIR/untranslated/qt.conf" <<CONF
[Paths]
Prefix=$(qtpaths6 --query QT_INSTALL_PREFIX)
Plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
Translations=$SESSION_DIR/untranslated
CONF
check_menus "$SESSION_DIR/untranslated/quendrel" C.UTF-8 "${english[@]}"
