#!/usr/bin/env bash
# The installer as a Windows user runs it, silently: for all users into a folder of the user's
# choice, again without naming the folder (an upgrade goes where Quendrel is, with one uninstall
# entry), again while the installed program runs (which is closed first, never a mixed
# install); then an older version for the current user only, with a desktop shortcut, upgraded
# for all users and back (the other scope's install is removed, the shortcut kept), and
# downgraded (refused silently and by the user's No, done with /AllowDowngrade). Each install
# must hold the zip's files, with one Start-menu shortcut and a complete uninstall entry, and
# the command-line encoder beside the program must work; the uninstaller, run as Apps & Features
# runs it, must leave no file, shortcut, key or folder that the installer made behind. The
# installer's and the program's version resources name the version, maker and copyright.
# Runs inside tests/windows/wine-session.
#
# Usage: nsis_install.sh <installer> <zip> <cpack> <CPackConfig.cmake>
#   cpack and its configuration make the same installer as an older version
set -euo pipefail
export LC_ALL=C

installer=$1
zip=$2
cpack=$3
cpack_config=$4
[ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] ||
    { echo "nsis: run through tests/windows/wine-session" >&2; exit 1; }

. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/expected_anchor.sh"
session_need wine winepath xdotool unzip strings wrestool iconv
SESSION_TIMEOUT=$(session_scaled 60)

fail() { echo "nsis: $*" >&2; exit 1; }

# Nothing of the build's own library folders may help the installed program start.
export WINEPATH=
drive=$WINEPREFIX/drive_c
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Quendrel'
custom='C:\Tools\Quendrel Neu'
version=$(basename "$installer" | sed -nE 's/^Quendrel-(.*)-win64\.exe$/\1/p')
older_version=0.9.0

unzip -q "$zip" -d "$SESSION_DIR/zip"
zipped=$(find "$SESSION_DIR/zip" -mindepth 1 -maxdepth 1 -type d)

# A value of the version resource of a Windows program, as Explorer's properties show it: each
# string's key follows its header, whose type word is 1, and its value follows the key.
version_value() {
    wrestool --extract --raw --type=16 "$1" | iconv -c -f UTF-16LE -t UTF-8 | tr -s '\0' '\n' |
        sed -n "/"$'\x01'"$2\$/{n;p;q}"
}
maker=$(version_value "$zipped/quendrel.exe" CompanyName)
[ -n "$maker" ] || fail "quendrel.exe has no CompanyName"
copyright=$(version_value "$zipped/quendrel.exe" LegalCopyright)
[[ $copyright =~ ^Copyright\ ©\ [0-9]{4}\ "$maker"$ ]] ||
    fail "quendrel.exe's LegalCopyright is '$copyright'"
declare -A installer_resource=([ProductName]=Quendrel [ProductVersion]=$version
    [FileVersion]=$version [CompanyName]=$maker [LegalCopyright]=$copyright)
for name in "${!installer_resource[@]}"; do
    actual=$(version_value "$installer" "$name")
    [ "$actual" = "${installer_resource[$name]}" ] ||
        fail "the installer's $name is '$actual', not '${installer_resource[$name]}'"
done
echo "nsis: the installer and the program carry version, maker and '$copyright'"

# The same installer as an older version, from the same staged files.
"$cpack" --config "$cpack_config" -G NSIS -B "$SESSION_DIR/older" \
    -D CPACK_PACKAGE_VERSION=$older_version -D CPACK_PACKAGE_FILE_NAME=Quendrel-$older_version-win64 \
    >"$SESSION_DIR/older.log" 2>&1 || { cat "$SESSION_DIR/older.log" >&2; fail "cpack made no older installer"; }
older=$SESSION_DIR/older/Quendrel-$older_version-win64.exe
[ -f "$older" ] || fail "cpack wrote no $older"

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
    local hive=$1 location=$2 installed=${3:-$version} folder size actual name
    [ "$(value "$hive" InstallLocation)" = "$location" ] ||
        fail "the entry in $hive says $(value "$hive" InstallLocation), not $location"
    folder=$(unix "$location")
    # The zip's and the installer's copies are stripped apart, which stamps each PE file anew,
    # so the file names and sizes are compared.
    diff <(listing "$zipped") <(listing "$folder" | grep -v '^Uninstall\.exe ') >&2 ||
        fail "$location does not hold the zip's files"
    [ -f "$folder/Uninstall.exe" ] || fail "$location has no uninstaller"
    local -A expected=([DisplayName]=Quendrel [DisplayVersion]=$installed [Publisher]=$maker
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
rm -rf "$drive/Tools" "$drive/Apps"

# The installer takes /D= as it stands at the end of its command line, spaces and all, never
# quoted: typed into cmd, not quoted by wine.
install_into() {
    local folder=$1 program=$2
    shift 2
    wine cmd /c "$(winepath -w "$program") $* /D=$folder"
}

all_users_menu='ProgramData/Microsoft/Windows/Start Menu/Programs/Quendrel.lnk'
install_into "$custom" "$installer" /S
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
wait_for visible_window '^Quendrel$' || fail "the installed program shows no window"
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
[ ! -e "$drive/Tools" ] || fail "C:\\Tools, which the installer made, is left behind"
echo "nsis: uninstalled without a trace in the folder, the registry and the Start menu, C:\\Tools included"

# An older version for the current user, into a folder below one that was there before.
mkdir -p "$drive/Apps"
install_into 'C:\Apps\Quendrel' "$older" /S /CurrentUser /DesktopShortcut
! registered HKLM || fail "an install for the current user has an entry for all users"
expect_install HKCU 'C:\Apps\Quendrel' "$older_version"
user=$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public -printf '%f\n' | head -n1)
user_menu="users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quendrel.lnk"
expect_shortcuts "$user_menu" "users/$user/Desktop/Quendrel.lnk"
echo "nsis: $older_version installed for the current user with a desktop shortcut"

# Interactively, leaving the scope page offers to remove the other scope's install first; No
# keeps the user on the page, and cancelling the installer then leaves everything as it was.
WINEDEBUG=trace+msgbox wine "$installer" /AllUsers 2>"$SESSION_DIR/offer.log" &
offering=$!
session_track "$offering"
wait_for visible_window '^Quendrel' || fail "the interactive installer shows no window"
wizard=$found_window
# Welcome, licence, scope: each page's default button, typed as a user types. A box of the
# installer's takes the focus from the wizard while it is open.
xdotool windowactivate --sync "$wizard" key --delay 300 Return Return Return
offered() { grep -qF 'is already installed for the current user only in C:' "$SESSION_DIR/offer.log"; }
wait_for offered || fail "leaving the scope page offers no removal of the current user's install"
boxed() { [ "$(xdotool getactivewindow 2>/dev/null)" != "$wizard" ]; }
unboxed() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$wizard" ]; }
wait_for boxed && xdotool key n && wait_for unboxed || fail "the offer's box does not take No"
# Cancel, and Yes to the question whether to quit.
xdotool key Escape && wait_for boxed && xdotool key Return ||
    fail "the installer does not ask before it quits"
cancelled() { ! kill -0 "$offering" 2>/dev/null; }
wait_for cancelled || fail "the interactive installer did not end when cancelled"
! registered HKLM || fail "the cancelled installer installed for all users"
expect_install HKCU 'C:\Apps\Quendrel' "$older_version"
echo "nsis: the scope page offers to remove the other scope's install; No and Cancel change nothing"

wine "$installer" /S /AllUsers
! registered HKCU || fail "the install for the current user stays beside the one for all users"
expect_install HKLM 'C:\Program Files\Quendrel'
expect_shortcuts "$all_users_menu" "users/Public/Desktop/Quendrel.lnk"
[ ! -e "$drive/Apps/Quendrel" ] && [ -d "$drive/Apps" ] ||
    fail "the current user's install was not removed, or C:\\Apps, which was there before, went with it"
echo "nsis: $version for all users replaced the current user's $older_version, the desktop shortcut kept"

wine "$installer" /S /CurrentUser
! registered HKLM || fail "the install for all users stays beside the one for the current user"
location=$(value HKCU InstallLocation)
[ "$location" = "C:\\users\\$user\\AppData\\Local\\Programs\\Quendrel" ] ||
    fail "the install for the current user went into $location"
expect_install HKCU "$location"
expect_shortcuts "$user_menu" "users/$user/Desktop/Quendrel.lnk"
echo "nsis: for the current user again, the install for all users removed, the desktop shortcut kept"

before=$(listing "$(unix "$location")")
for run in silent interactive; do
    status=0
    if [ $run = silent ]; then
        wine "$older" /S || status=$?
    else
        # The question's default is No: Return keeps the newer version.
        WINEDEBUG=trace+msgbox wine "$older" 2>"$SESSION_DIR/trace.log" &
        asking=$!
        session_track "$asking"
        wait_for visible_window '^Quendrel' || fail "the interactive downgrade asks nothing"
        box=$found_window
        xdotool windowactivate --sync "$box" key Return
        asked() { ! kill -0 "$asking" 2>/dev/null; }
        wait_for asked || fail "the interactive downgrade went on after Return"
        wait "$asking" || status=$?
        grep -qF "Quendrel $version is installed, which is newer than $older_version." \
            "$SESSION_DIR/trace.log" || fail "the downgrade's question is not in wine's trace"
    fi
    [ "$status" -eq 2 ] || fail "the $run downgrade ended with $status, not 2"
    [ "$(value HKCU DisplayVersion)" = "$version" ] && [ "$(listing "$(unix "$location")")" = "$before" ] ||
        fail "the $run downgrade changed the install"
done
wine "$older" /S /AllowDowngrade
expect_install HKCU "$location" "$older_version"
expect_shortcuts "$user_menu" "users/$user/Desktop/Quendrel.lnk"
echo "nsis: a downgrade is refused with status 2 silently and by No, done with /AllowDowngrade"

uninstall HKCU
nothing_left || fail "the uninstaller left the current user's entry or shortcuts behind"
echo "nsis: uninstalled for the current user"
