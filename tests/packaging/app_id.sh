#!/usr/bin/env bash
# The application ID is the publisher's: a build with another one installs the desktop entry,
# the metainfo and every icon under that ID, refers to it from inside them and from the
# program, and the validators accept the result; the placeholder is left nowhere.
#
# Usage: app_id.sh <source folder> <scratch folder>
set -euo pipefail
export LC_ALL=C.UTF-8
source=$1
scratch=$2
id=net.example.mailtools.quendrel
placeholder=org.example.quendrel

fail() { echo "app_id: $*" >&2; exit 1; }

rm -rf "$scratch"
cmake -S "$source" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DQUENDREL_APP_ID="$id" \
    -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCH=OFF >"$scratch.log" 2>&1 ||
    { cat "$scratch.log" >&2; fail "the build with QUENDREL_APP_ID=$id does not configure"; }
cmake --build "$scratch/build" --parallel "${JOBS:-2}" \
    --target quendrel quendrel-encode compressed_docs encode_manual >>"$scratch.log" 2>&1 ||
    { tail -n 40 "$scratch.log" >&2; fail "the build with QUENDREL_APP_ID=$id fails"; }
tree=$scratch/tree
DESTDIR=$tree cmake --install "$scratch/build" --prefix /usr >>"$scratch.log" 2>&1 ||
    { cat "$scratch.log" >&2; fail "the build does not install"; }
share=$tree/usr/share

expected=("applications/$id.desktop" "metainfo/$id.metainfo.xml" "icons/hicolor/scalable/apps/$id.svg")
for size in 16 24 32 48 64 128 256; do
    expected+=("icons/hicolor/${size}x$size/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$share/$file" ] || fail "share/$file is not installed"
done
named=$(cd "$share" && find . -name "*quendrel*" -type f -printf '%P\n' | grep -v '^man/\|^doc/' | sort)
[ "$named" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
    fail "the files named after the program are: $named"

[ "$(sed -n 's/^Icon=//p' "$share/applications/$id.desktop")" = "$id" ] ||
    fail "the desktop entry names another icon: $(grep '^Icon=' "$share/applications/$id.desktop")"
python3 - "$share/metainfo/$id.metainfo.xml" "$id" <<'PY' || fail "the metainfo names another ID"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.findtext("id") == sys.argv[2], root.findtext("id")
assert root.findtext("launchable[@type='desktop-id']") == sys.argv[2] + ".desktop"
PY
# Qt names the desktop entry to Wayland shells with the ID that the program carries.
strings -el "$tree/usr/bin/quendrel" | grep -qxF "$id" || fail "the program does not carry the ID"

left=$(grep -rlaF "$placeholder" "$tree" || true)
[ -z "$left" ] || fail "the placeholder $placeholder is still in: $left"

# Both validators print nothing at all for a file without a single finding, pedantic ones included.
for check in "desktop-file-validate $share/applications/$id.desktop" \
             "appstreamcli validate-tree --pedantic --no-net --format=yaml $tree"; do
    findings=$($check 2>&1) && [ -z "$findings" ] ||
        { echo "$findings" >&2; fail "${check%% *} has findings on the build with $id"; }
done
echo "app_id: a build with QUENDREL_APP_ID=$id installs and validates under that ID alone"
