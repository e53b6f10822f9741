#!/usr/bin/env bash
# End to end for Windows users: unpacks the zip, checks that it holds the program with every
# library and plugin it loads, all stripped, then runs that quendrel.exe under wine with nothing
# else on its library path, types an address with real key events and reads the clipboard from
# an X11 process, in both forms of the link-text option. Leaves a screenshot in the output
# folder. It reads the licence texts in the zip and the manifest in the program as well. With
# the translation suite and QtTest's library, it also shows that a program in the unpacked
# folder finds Qt's German texts there. Runs inside tests/windows/wine-session.
#
# Usage: e2e_zip.sh <zip> <output folder> [<tst_germantranslation.exe> <Qt6Test.dll>]
set -euo pipefail
export LC_ALL=C

zip=$1
outdir=$2
translation_suite=${3:-}
qt_test_library=${4:-}
mkdir -p "$outdir"
[ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] ||
    { echo "e2e: run through tests/windows/wine-session" >&2; exit 1; }
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/expected_anchor.sh"
. "$(dirname "$0")/../support/x_clipboard.sh"
session_need unzip strings wine xclip import x86_64-w64-mingw32-nm wrestool python3 dpkg-query
SESSION_TIMEOUT=$(session_scaled 30)
workdir=$SESSION_DIR

fail() { echo "e2e: $*" >&2; exit 1; }

unzip -q "$zip" -d "$workdir/unpacked"
folders=("$workdir"/unpacked/*)
[ ${#folders[@]} -eq 1 ] && [ -d "${folders[0]}" ] || fail "the zip does not hold exactly one folder"
folder=${folders[0]}
for file in quendrel.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
            translations/qtbase_de.qm; do
    [ -f "$folder/$file" ] || fail "the zip lacks $file"
done
while IFS= read -r -d '' binary; do
    if ! x86_64-w64-mingw32-nm "$binary" 2>&1 | grep -q 'no symbols'; then
        fail "${binary#"$folder"/} is not stripped"
    fi
done < <(find "$folder" -name '*.exe' -print0 -o -name '*.dll' -print0)
# The version the zip is named after, in the program's own version resource.
version=$(basename "$zip" | sed -nE 's/^Quendrel-(.*)-win64\.zip$/\1/p')
strings -el "$folder/quendrel.exe" | grep -A1 -x ProductVersion | grep -qxF "$version" ||
    fail "quendrel.exe carries no version resource for $version"
echo "e2e: the zip holds the program with its version, Qt, both plugins, Qt's German texts and the runtime, all stripped"

# The licences of the program and of what it ships: each text whole, from its title to a
# passage near its end. Qt's note names the Qt of the DLLs and Debian's source of it, which is
# the source of the system's own Qt (scripts/build-qt-mingw).
qt_version=$(strings -el "$folder/Qt6Core.dll" | grep -A1 -x ProductVersion | tail -n1 | cut -d. -f1-3)
qt_source=$(dpkg-query -W -f='${source:Package}, version ${source:Version}' qt6-base-dev-tools)
while IFS='|' read -r file title passage; do
    text=$folder/licenses/$file
    [ -f "$text" ] || fail "the zip lacks licenses/$file"
    grep -qF "$title" "$text" && grep -qF "$passage" "$text" ||
        fail "licenses/$file is not the text it should be (no '$title' or '$passage')"
done <<LICENCES
Quendrel.txt|MIT License|THE SOFTWARE IS PROVIDED "AS IS"
LGPL-3.0.txt|GNU LESSER GENERAL PUBLIC LICENSE|6. Revised Versions of the GNU Lesser General Public License.
GPL-3.0.txt|GNU GENERAL PUBLIC LICENSE|END OF TERMS AND CONDITIONS
GCC-runtime-library-exception.txt|GCC RUNTIME LIBRARY EXCEPTION|2. No Weakening of GCC Copyleft.
winpthreads.txt|Files: mingw-w64-libraries/winpthreads/*|Permission is hereby granted
Qt.txt|Quendrel uses Qt $qt_version |Debian's source package $qt_source
Qt-copyright.txt|Upstream-Name: qtbase|The Qt Company Ltd
LICENCES
echo "e2e: the zip carries the licences of the program, Qt $qt_version and the compiler's runtime"

# The manifest, as Windows reads it from the program's resources.
wrestool -x --raw --type=24 --name=1 "$folder/quendrel.exe" >"$workdir/manifest.xml" 2>/dev/null &&
    [ -s "$workdir/manifest.xml" ] || fail "quendrel.exe has no application manifest"
python3 - "$workdir/manifest.xml" <<'MANIFEST' || fail "quendrel.exe's manifest is not what Windows 10 and 11 need"
import sys
import xml.etree.ElementTree as tree

spaces = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
          "c": "urn:schemas-microsoft-com:compatibility.v1",
          "w": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
root = tree.parse(sys.argv[1]).getroot()

def values(path, attribute=None):
    return {e.get(attribute) if attribute else e.text for e in root.findall(path, spaces)}

checks = {
    "Windows 10 and 11": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
        in values("c:compatibility/c:application/c:supportedOS", "Id"),
    "per-monitor DPI awareness v2":
        values("v3:application/v3:windowsSettings/w:dpiAwareness") == {"PerMonitorV2"},
    "the invoker's rights": values(".//v3:requestedExecutionLevel", "level") == {"asInvoker"},
    "Common Controls 6": ("Microsoft.Windows.Common-Controls", "6.0.0.0") in {
        (e.get("name"), e.get("version"))
        for e in root.findall("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", spaces)},
}
for name, ok in checks.items():
    if not ok:
        print("manifest: no " + name, file=sys.stderr)
sys.exit(0 if all(checks.values()) else 1)
MANIFEST
echo "e2e: quendrel.exe's manifest names Windows 10 and 11, per-monitor DPI v2, asInvoker and Common Controls 6"

# Qt takes the folder of a QtCore DLL that sits beside the program as its prefix, and so finds
# the translations folder there; a copy of the suite run from the unpacked folder proves it.
if [ -n "$translation_suite" ]; then
    trial=$workdir/translation-trial
    cp -r "$folder" "$trial"
    cp "$translation_suite" "$qt_test_library" "$trial/"
    (cd "$trial" && WINEPATH='' WINEQT_QPA_PLATFORM=windows \
        wine "./$(basename "$translation_suite")" installsQtGerman) >"$workdir/translation.log" 2>&1 ||
        { cat "$workdir/translation.log" >&2; fail "a program in the unpacked folder finds no German texts"; }
    echo "e2e: a program in the unpacked folder loads Qt's German texts from it"
fi

# Nothing but the unpacked folder supplies the program's libraries.
(cd "$folder" && WINEPATH='' exec wine ./quendrel.exe) >"$workdir/quendrel.log" 2>&1 &
app=$!
session_track "$app"
wait_for visible_window '^Quendrel$' || { cat "$workdir/quendrel.log" >&2; fail "no window appeared"; }
window=$found_window
xdotool windowactivate --sync "$window"
wait_for xdotool getactivewindow >/dev/null

address='kim_2@mail-1.de'
xdotool type --delay 20 "$address"
xdotool key Return # Encode, which passes the focus to Copy
xdotool key alt+k
expect_clipboard "$(anchor "$address")" "Encode with Enter, Copy with Alt+K"
import -frame -window "$window" "$outdir/e2e-windows-encoded.png"

xdotool key Tab    # from Copy on to the check box
xdotool key space  # link text: the placeholder; the shown result is rebuilt at once
xdotool key Return # Enter on the check box presses Encode
xdotool key alt+k
expect_clipboard "$(anchor "$address" LINK-TEXT)" "the option cleared, Enter on it and Alt+K"

xdotool key alt+F4
app_ended() { ! kill -0 "$app" 2>/dev/null; }
wait_for app_ended
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "e2e: closing the window ended the program"
