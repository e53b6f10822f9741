#!/usr/bin/env bash
# Writes the licences folder that the Windows zip and installer carry beside the program: the
# project's licence, the texts of the LGPL-3.0 and GPL-3.0 under which Qt is used, the GCC
# runtime library exception of libstdc++ and libgcc, the notice of winpthreads, and which Qt was
# used with where its source comes from. The texts are read from the Debian packages that the
# build takes these libraries from, so they always match what is shipped.
#
# Usage: windows-licenses.sh <output folder> <project licence> <Qt version>
#            <Qt's Debian source, "package version"> <GCC runtime DLL> <winpthreads DLL>
set -euo pipefail
out=$1
project_licence=$2
qt_version=$3
qt_source=$4
gcc_runtime=$5
winpthreads=$6

fail() { echo "windows-licenses: $*" >&2; exit 1; }

# The Debian package that holds a file, and its version.
owner() { dpkg-query -S "$(realpath "$1")" | head -n1 | cut -d: -f1; }
version() { dpkg-query -W -f='${Version}' "$1"; }
copyright() {
    local file=/usr/share/doc/$1/copyright
    [ -r "$file" ] || fail "$file is missing"
    echo "$file"
}

mkdir -p "$out"
cp "$project_licence" "$out/Quendrel.txt"
for licence in LGPL-3 GPL-3; do
    [ -r "/usr/share/common-licenses/$licence" ] || fail "/usr/share/common-licenses/$licence is missing"
    cp "/usr/share/common-licenses/$licence" "$out/$licence.0.txt"
done

gcc_package=$(owner "$gcc_runtime")
{
    echo "libstdc++-6.dll and libgcc_s_seh-1.dll are GCC's runtime libraries, under the GNU"
    echo "General Public License version 3 (GPL-3.0.txt) with the GCC Runtime Library"
    echo "Exception below, as Debian's package $gcc_package $(version "$gcc_package") records it."
    echo
    sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/requirements of the license of GCC\.$/p' \
        "$(copyright "$gcc_package")"
} >"$out/GCC-runtime-library-exception.txt"
grep -q '^2\. No Weakening of GCC Copyleft\.$' "$out/GCC-runtime-library-exception.txt" ||
    fail "no GCC Runtime Library Exception in $(copyright "$gcc_package")"

# winpthreads' paragraphs of the machine-readable copyright file, less its tests, and the
# licence paragraphs they name.
winpthreads_package=$(owner "$winpthreads")
{
    echo "libwinpthread-1.dll is winpthreads of the MinGW-w64 project. Its copyright and"
    echo "licences, as Debian's package $winpthreads_package $(version "$winpthreads_package") records them:"
    echo
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /^Files: mingw-w64-libraries\/winpthreads\// && !/tests_pthread/ {
             print
             if (match($0, /\nLicense: [^\n]*/))
                 wanted[substr($0, RSTART + 10, RLENGTH - 10)] = 1
             next
         }
         /^License: / {
             name = substr($0, 10); sub(/\n.*/, "", name)
             if (name in wanted) print
         }' "$(copyright "$winpthreads_package")"
} >"$out/winpthreads.txt"
grep -q '^License: expat$' "$out/winpthreads.txt" ||
    fail "no winpthreads notice in $(copyright "$winpthreads_package")"

read -r qt_package qt_package_version <<<"$qt_source"
cat >"$out/Qt.txt" <<EOF
Quendrel uses Qt $qt_version (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms\\qwindows.dll
and styles\\qwindowsvistastyle.dll) under the GNU Lesser General Public License version 3
(LGPL-3.0.txt), which builds on the GNU General Public License version 3 (GPL-3.0.txt).
You may replace these libraries with your own build of Qt $qt_version.

Their source is Debian's source package $qt_package, version $qt_package_version
(apt-get source $qt_package=$qt_package_version), built for Windows by Quendrel's
scripts/build-qt-mingw. Qt-copyright.txt lists the copyright holders and licences of every
part of that source, as Debian records them.
EOF
# Every binary package of the source carries its copyright file; one installed here serves.
qt_binary=$(dpkg-query -W -f='${Package} ${source:Package} ${source:Version}\n' |
    awk -v source="$qt_package" -v version="$qt_package_version" \
        '$2 == source && $3 == version && !found { found = $1 } END { print found }')
[ -n "$qt_binary" ] || fail "no package of $qt_package $qt_package_version is installed"
cp "$(copyright "$qt_binary")" "$out/Qt-copyright.txt"
