#!/usr/bin/env bash
# quendrel-encode.exe with what the ANSI code page cannot hold, under wine: --in-place on pages
# in folders named "Jürgen Weiß", "Łódź" and "Москва", given relative and absolute; a refusal
# at a console, read back as wine's console shows it, umlauts and all; and the version resource
# and manifest (UTF-8 as the active code page, long paths) as windres and an XML parser read
# them; and Ctrl+Z typed at the start of a console line, which ends the input there. Runs inside tests/windows/wine-session, from encode_zip.sh.
#
# Usage: encode_wide.sh <quendrel-encode.exe> <consoletype.exe> <folder of pages> [wine command...]
set -euo pipefail
export LC_ALL=C.UTF-8

program=$(realpath "$1")
typist=$(realpath "$2")
pages=$(realpath "$3")
shift 3
wine=("$@")
[ ${#wine[@]} -gt 0 ] || wine=(wine)
here=$(dirname "$(realpath "$0")")
. "$here/../support/session.sh"
work=$SESSION_DIR

fail() {
    echo "encode wide: $*" >&2
    [ ! -f "$work/err" ] || { echo "-- standard error:" >&2; cat "$work/err" >&2; }
    exit 1
}

# Z: is the root of the Linux file system under wine.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

"${wine[@]}" "$program" --html <"$pages/plain-link.html" >"$work/expected.html" 2>/dev/null
files=()
for folder in "Jürgen Weiß" "Łódź" "Москва"; do
    mkdir -p "$work/site/$folder"
    cp "$pages/plain-link.html" "$work/site/$folder/relative.html"
    cp "$pages/plain-link.html" "$work/site/$folder/absolute.html"
    files+=("$folder/relative.html" "$(windows_path "$work/site/$folder/absolute.html")")
done
(cd "$work/site" && "${wine[@]}" "$program" --html --in-place "${files[@]}") 2>"$work/err" ||
    fail "folders outside the code page: status $?"
for file in "${files[@]}"; do
    grep -qxF "quendrel-encode: $file: 1 link protected" "$work/err" || fail "no line for $file"
done
for file in "$work"/site/*/*.html; do
    cmp -s "$work/expected.html" "$file" || fail "${file#"$work/site/"} is not what --html writes"
done
[ -z "$(find "$work/site" -name '.quendrel-*')" ] || fail "a new file was left"
echo "encode wide: pages in Jürgen Weiß, Łódź and Москва, relative and absolute"

# A console shows what WriteConsoleW gave it; UTF-8 bytes written as they are would come out
# in the console's OEM code page ("enth├ñlt").
: >"$work/no-input"
"$here/console_run.py" 60 "$work/no-input" "${wine[@]}" "$program" 'jäger@example.org' \
    >"$work/console"
grep -qxF 'quendrel-encode: argument 1: Eingegebene Email-Adresse enthält ungültige Zeichen!' \
    "$work/console" || fail "the console did not show the message:"$'\n'"$(cat "$work/console")"
grep -qx 'status 1' "$work/console" || fail "at the console: $(tail -n 1 "$work/console")"
echo "encode wide: a refusal at the console, as the console shows it"

# An address, Enter, then Ctrl+Z and Enter, typed into the console: one anchor, and the input
# ends there with status 0 (read as an address, it would be refused, and the program would wait
# for more).
"$here/console_run.py" 60 "$work/no-input" "${wine[@]}" "$typist" $'kim@example.org\r\x1a\r' \
    "$(windows_path "$program")" >"$work/console"
grep -qF '<A HREF="&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#107;&#105;&#109;&#64;' "$work/console" &&
    grep -qx 'status 0' "$work/console" &&
    ! grep -q 'quendrel-encode: line' "$work/console" ||
    fail "Ctrl+Z at the console:"$'\n'"$(cat "$work/console")"
echo "encode wide: Ctrl+Z at the start of a console line ends the input"

x86_64-w64-mingw32-windres -i "$program" -O rc >"$work/resources.rc"
grep -q 'VALUE "OriginalFilename", "quendrel-encode.exe"' "$work/resources.rc" ||
    fail "no version resource naming quendrel-encode.exe"
python3 - "$program" <<'PY' || fail "the manifest does not ask for UTF-8 and long paths"
import re, sys, xml.etree.ElementTree as ElementTree
data = open(sys.argv[1], "rb").read()
manifest = re.search(rb"<\?xml.*?</assembly>", data, re.S).group(0)
root = ElementTree.fromstring(manifest)
settings = {element.tag.split("}")[1]: element.text for element in root.iter()
            if element.tag.endswith(("activeCodePage", "longPathAware"))}
sys.exit(settings != {"activeCodePage": "UTF-8", "longPathAware": "true"})
PY
echo "encode wide: version resource and manifest with UTF-8 and long paths"
