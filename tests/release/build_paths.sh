#!/usr/bin/env bash
# No file that a user downloads names a folder of the machine that built it: every file of the
# zip, the installer's decompressed payload (its script's strings and every file), every file of
# the Debian package (data and control) and of the source tarball, and each download itself, is
# searched for the given folders, in the 8-bit and the UTF-16 strings (Windows resources, Qt's
# string literals) that `strings` finds.
#
# Usage: build_paths.sh <dist folder> <folder>...
#   the folders: the builder's home, Qt's cache, the checkouts and build folders of the release
set -euo pipefail
export LC_ALL=C
dist=$1
shift
fail() { echo "build_paths: $*" >&2; exit 1; }
for tool in strings dpkg-deb unzip tar /usr/bin/python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps release)"
done
[ $# -gt 0 ] || fail "no folders to look for"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
unpacked=0
for download in "$dist"/*.zip "$dist"/*.exe "$dist"/*.deb "$dist"/*.tar.xz; do
    into=$work/$(basename "$download")
    mkdir -p "$into"
    case $download in
    *.zip) unzip -q "$download" -d "$into" ;;
    *.exe) "$(dirname "$0")/nsis_payload.py" "$download" >"$into/payload" ;;
    *.deb) dpkg-deb --extract "$download" "$into/data" && dpkg-deb --control "$download" "$into/control" ;;
    *.tar.xz) tar --extract --xz --file "$download" --directory "$into" ;;
    esac
    unpacked=$((unpacked + 1))
done
[ "$unpacked" -eq 4 ] || fail "$dist holds $unpacked of the four downloads"

# A folder matches where a path goes on into it, or where a string ends with it as a whole path:
# /root is neither /rootfs nor the last step of the D-Bus path /org/a11y/atspi/accessible/root.
patterns=$work/patterns
for folder in "$@"; do
    # shellcheck disable=SC2001 # a bracket expression, which ${//} does not take
    escaped=$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"${folder%/}")
    printf '%s/\n(^|[^[:alnum:]._/-])%s$\n' "$escaped" "$escaped"
done | sort -u >"$patterns"

found=$work/found
: >"$found"
while IFS= read -r -d '' file; do
    { strings -a "$file"; strings -a -el "$file"; } | grep -E -f "$patterns" |
        sed "s|^|${file#"$work"/}: |" | head -n 3 >>"$found" || true
done < <(find "$work" "$dist" -path "$patterns" -prune -o -path "$found" -prune -o -type f -print0)
[ ! -s "$found" ] || { cat "$found" >&2; fail "the downloads name folders of the build machine"; }
echo "build_paths: no download names any of: $*"
