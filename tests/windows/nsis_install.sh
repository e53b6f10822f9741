#!/usr/bin/env bash
# The installer as a Windows user runs it, silently: it puts the program with its libraries
# into Program Files, registers the uninstaller and adds a Start-menu entry to the program,
# which then starts, as does the command-line encoder beside it; the uninstaller takes all of
# it away again. Runs inside
# tests/windows/wine-session.
#
# Usage: nsis_install.sh <installer>
set -euo pipefail
export LC_ALL=C

installer=$1
[ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] ||
    { echo "nsis: run through tests/windows/wine-session" >&2; exit 1; }

. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/expected_anchor.sh"
session_need wine xdotool
SESSION_TIMEOUT=60

fail() { echo "nsis: $*" >&2; exit 1; }

# Nothing of the build's own library folders may help the installed program start.
export WINEPATH=
drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Quendrel"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quendrel'
registered() { wine reg query "$uninstall_key" >/dev/null 2>&1; }
start_menu_links() {
    find "$drive/ProgramData/Microsoft/Windows/Start Menu" "$drive/users" \
        -path '*Start Menu/Programs/Quendrel/Quendrel.lnk' 2>/dev/null
}

# The uninstaller copies itself away and returns at once; the folder goes when it is done.
uninstall() {
    wine "$folder/Uninstall.exe" /S
    folder_gone() { [ ! -e "$folder" ]; }
    wait_for folder_gone || fail "the uninstaller left $(find "$folder" | head -n5)"
}

# A run that failed half-way leaves its installation in the wine prefix.
if [ -e "$folder/Uninstall.exe" ]; then uninstall; fi
! registered || fail "Quendrel is registered before the installer ran"
wine "$installer" /S
for file in quendrel.exe quendrel-encode.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll libstdc++-6.dll Uninstall.exe; do
    [ -f "$folder/$file" ] || fail "the installed folder lacks $file"
done
registered || fail "the uninstaller is not registered"
link=$(start_menu_links)
[ -n "$link" ] || fail "no Start-menu entry"
grep -aq 'quendrel.exe' "$link" || fail "the Start-menu entry does not lead to quendrel.exe"
echo "nsis: installed into Program Files with its Start-menu entry and uninstaller"

(cd "$folder" && exec wine ./quendrel.exe) >/dev/null 2>&1 &
app=$!
session_track "$app"
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quendrel$' | head -n1) || true
[ -n "$window" ] || fail "the installed program shows no window"
xdotool windowactivate --sync "$window" key alt+F4
wait "$app" || fail "the installed program ended with an error"
echo "nsis: the installed program starts and closes"

printf '%s\n' "$(anchor kim@example.org)" >"$SESSION_DIR/expected"
wine "$folder/quendrel-encode.exe" kim@example.org >"$SESSION_DIR/encoded" ||
    fail "the installed encoder ended with an error"
cmp -s "$SESSION_DIR/expected" "$SESSION_DIR/encoded" || fail "the installed encoder wrote no anchor"
echo "nsis: the installed command-line encoder writes the anchor"

uninstall
! registered || fail "the uninstaller stays registered"
[ -z "$(start_menu_links)" ] || fail "the Start-menu entry stays"
echo "nsis: uninstalled without a trace in Program Files, the registry and the Start menu"
