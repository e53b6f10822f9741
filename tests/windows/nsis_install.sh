#!/usr/bin/env bash
# The installer as a Windows user runs it, silently: for all users into a folder of the user's
# choice, again without naming the folder (an upgrade goes where Quendrel is, with one uninstall
# entry), again while the installed program runs (which is closed first, never a mixed
# install), and for the current user only, with a desktop shortcut. Each install must hold the
# zip's files, with one Start-menu shortcut and a complete uninstall entry, and the command-line
# encoder beside the program must work; the uninstaller, run as Apps & Features runs it, must
# leave no file, shortcut or key behind.
# Runs inside tests/windows/wine-session.
#
# Usage: nsis_install.sh <installer> <zip>
set -euo pipefail
export LC_ALL=C

installer=$1
zip=$2
[ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] ||
    { echo "nsis: run through tests/windows/wine-session" >&2; exit 1; }

. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/expected_anchor.sh"
session_need wine winepath xdotool unzip strings
SESSION_TIMEOUT=$(session_scaled 60)

fail() { echo "nsis: $*" >&2; exit 1; }

# Nothing of the build's own library folders may help the installed program start.
export WINEPATH=
drive=$WINEPREFIX/drive_c
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Quendrel'
custom='C:\Tools\Quendrel'
version=$(basename "$installer" | sed -nE 's/^Quendrel-(.*)-win64\.exe$/\1/p')

unzip -q "$zip" -d "$SESSION_DIR/zip"
zipped=$(find "$SESSION_DIR/zip" -mindepth 1 -maxdepth 1 -type d)
maker=$(strings -el "$zipped/quendrel.exe" | grep -A1 -x CompanyName | tail -n1)

unix() { winepath -u "$1" 2>/dev/null; }
listing() { (cd "$1" && find . -type f -printf '%P %s\n' | sort); }
registered() { wine reg query "$1\\$uninstall_key" >/dev/null 2>&1; }
# Under load a reg query now and then fails although the value is there; it is asked again.
value() {
    local answer _
    for _ in 1 2 3; do
        answer=$(wine reg query "$1\\$uninstall_key" /v "$2" 2>/dev/null) && break
    done
    tr -d '\r' <<<"$answer" | sed -nE "s/^ +$2 +REG_[A-Z_]+ +//p"
}
shortcuts() {
    find "$drive/ProgramData/Microsoft/Windows" "$drive/users" -iname '*.lnk' \
        -exec grep -alF 'quendrel.exe' {} + 2>/dev/null || true
}
nothing_left() {
    ! registered HKLM && ! registered HKCU && [ -z "$(shortcuts)" ]
}

# Runs the uninstaller as Apps & Features does, from the entry's quiet command. It copies itself
# away and returns at once; the folder and the entry go when it is done.
uninstall() {
    local hive=$1 command program folder
    command=$(value "$hive" QuietUninstallString)
    program=${command#\"}
    program=${program%%\"*}
    folder=$(unix "$(value "$hive" InstallLocation)")
    read -ra switches <<<"${command#\""$program"\" }"
    wine "$program" "${switches[@]}"
    gone() { [ ! -e "$folder" ] && ! registered "$hive"; }
    wait_for gone || fail "the uninstaller left $(find "$folder" | head -n5) or its entry in $hive"
}

# The install in the entry of HIVE: the zip's files, the uninstaller beside them, and
# every value that Apps & Features shows.
expect_install() {
    local hive=$1 location=$2 folder size actual name
    [ "$(value "$hive" InstallLocation)" = "$location" ] ||
        fail "the entry in $hive says $(value "$hive" InstallLocation), not $location"
    folder=$(unix "$location")
    # The zip's and the installer's copies are stripped apart, which stamps each PE file anew,
    # so the file names and sizes are compared.
    diff <(listing "$zipped") <(listing "$folder" | grep -v '^Uninstall\.exe ') >&2 ||
        fail "$location does not hold the zip's files"
    [ -f "$folder/Uninstall.exe" ] || fail "$location has no uninstaller"
    local -A expected=([DisplayName]=Quendrel [DisplayVersion]=$version [Publisher]=$maker
                       [DisplayIcon]=$location\\quendrel.exe
                       [URLInfoAbout]=https://quendrel.example.org)
    for name in "${!expected[@]}"; do
        actual=$(value "$hive" "$name")
        [ "$actual" = "${expected[$name]}" ] ||
            fail "$name is $(printf %q "$actual"), not '${expected[$name]}'"
    done
    [[ $(value "$hive" QuietUninstallString) == "\"$location\\Uninstall.exe\" "*/S ]] ||
        fail "the quiet uninstall command is '$(value "$hive" QuietUninstallString)'"
    # Apps & Features shows the size in KiB; it must be that of the installed files.
    size=$(($(value "$hive" EstimatedSize)))
    actual=$(find "$folder" -type f -printf '%s\n' | awk '{ sum += $1 } END { print sum }')
    [ "$size" -ge $((actual * 9 / 10 / 1024)) ] && [ "$size" -le $((actual * 11 / 10 / 1024)) ] ||
        fail "EstimatedSize is $size KiB for $((actual / 1024)) KiB of files"
}

expect_shortcuts() {
    local expected
    expected=$(printf '%s\n' "$@" | sort)
    [ "$(shortcuts | sed "s|^$drive/||" | sort)" = "$expected" ] ||
        fail "the shortcuts to quendrel.exe are $(shortcuts | sed "s|^$drive/||"), not $*"
}

# A run that failed half-way leaves its installation in the wine prefix, and an older installer
# left an empty key of the maker's.
for hive in HKLM HKCU; do
    if registered "$hive"; then uninstall "$hive"; fi
    wine reg delete "$hive\\Software\\$maker" /f >/dev/null 2>&1 || true
done
nothing_left || fail "Quendrel is installed before the installer ran"

all_users_menu='ProgramData/Microsoft/Windows/Start Menu/Programs/Quendrel.lnk'
wine "$installer" /S "/D=$custom"
expect_install HKLM "$custom"
! registered HKCU || fail "an install for all users has an entry for the current user"
[ ! -e "$drive/Program Files/Quendrel" ] || fail "the install went into Program Files, not $custom"
expect_shortcuts "$all_users_menu"
echo "nsis: installed for all users into $custom, with its entry and one Start-menu shortcut"

printf '%s\n' "$(anchor kim@example.org)" >"$SESSION_DIR/expected"
wine "$(unix "$custom")/quendrel-encode.exe" kim@example.org >"$SESSION_DIR/encoded" ||
    fail "the installed encoder ended with an error"
cmp -s "$SESSION_DIR/expected" "$SESSION_DIR/encoded" || fail "the installed encoder wrote no anchor"
echo "nsis: the installed command-line encoder writes the anchor"

wine "$installer" /S
expect_install HKLM "$custom"
[ ! -e "$drive/Program Files/Quendrel" ] || fail "the re-install made a second copy in Program Files"
expect_shortcuts "$all_users_menu"
echo "nsis: installed again without a folder: into $custom, one entry"

(cd "$(unix "$custom")" && exec wine ./quendrel.exe) >/dev/null 2>&1 &
app=$!
session_track "$app"
window=$(timeout "$(session_scaled 30)" xdotool search --sync --onlyvisible --name '^Quendrel$' | head -n1) || true
[ -n "$window" ] || fail "the installed program shows no window"
wine "$installer" /S || fail "the installer failed while the program ran"
app_ended() { ! kill -0 "$app" 2>/dev/null; }
app_ended || fail "the program still runs after the install"
wait "$app" || fail "the program ended with an error when the installer closed it"
expect_install HKLM "$custom"
echo "nsis: installed while the program ran: the program was closed, the install is whole"

# A quendrel.exe that does not close, here the console encoder under that name waiting for its
# input: the installer gives up with error level 2 and leaves the install as it was.
folder=$(unix "$custom")
cp "$folder/quendrel-encode.exe" "$folder/quendrel.exe"
before=$(listing "$folder")
(cd "$folder" && exec wine ./quendrel.exe < <(sleep 120)) >/dev/null 2>&1 &
stuck=$!
session_track "$stuck"
status=0
wine "$installer" /S || status=$?
[ "$status" -eq 2 ] || fail "the installer ended with $status, not 2, over a program that stays open"
[ "$(listing "$folder")" = "$before" ] && cmp -s "$folder/quendrel-encode.exe" "$folder/quendrel.exe" ||
    fail "the installer changed the install although the program stayed open"
kill "$stuck"
wait "$stuck" || true
wine "$installer" /S
expect_install HKLM "$custom"
echo "nsis: a program that stays open stops the installer with status 2 before it changes anything"

uninstall HKLM
nothing_left || fail "the uninstaller left an entry or shortcut behind"
for hive in HKLM HKCU; do
    ! wine reg query "$hive\\Software\\$maker" >/dev/null 2>&1 ||
        fail "$hive\\Software\\$maker is left behind"
done
[ ! -e "$(unix "$custom")" ] || fail "$custom is left behind"
echo "nsis: uninstalled without a trace in the folder, the registry and the Start menu"

wine "$installer" /S /CurrentUser /DesktopShortcut
! registered HKLM || fail "an install for the current user has an entry for all users"
location=$(value HKCU InstallLocation)
users="C:\\users\\"
[[ $location == "$users"*'\AppData\Local\Programs\Quendrel' ]] ||
    fail "the install for the current user went into $location"
expect_install HKCU "$location"
user=${location#"$users"}
user=${user%%\\*}
expect_shortcuts "users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quendrel.lnk" \
    "users/$user/Desktop/Quendrel.lnk"
uninstall HKCU
nothing_left || fail "the uninstaller left the current user's entry or shortcuts behind"
echo "nsis: installed for the current user into the user's programs folder with a desktop shortcut, and uninstalled"
