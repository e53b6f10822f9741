#!/usr/bin/env bash
# A real Eleventy project with the package's plugin: every .html page it writes is exactly what
# the native quendrel-encode --html makes of the same page built without the plugin, and every
# other file, such as a feed with a mailto link, is left as Eleventy writes it.
#
# Usage: eleventy.sh <native quendrel-encode> <node_modules with @11ty/eleventy and quendrel> <site>
set -euo pipefail
export LC_ALL=C
native=$1 modules=$2 site=$3
. "$(dirname "$0")/../support/session.sh"
work=$SESSION_DIR

fail() { echo "web eleventy: $*" >&2; exit 1; }

cp -R "$site" "$work/site"
ln -s "$modules" "$work/site/node_modules"
build() {
    (cd "$work/site" && "$modules/.bin/eleventy" --quiet --output="$1") >"$work/eleventy.log" 2>&1 ||
        fail "eleventy failed: $(cat "$work/eleventy.log")"
}
QUENDREL_PLAIN=1 build "$work/plain"
build "$work/protected"

pages=0 links=0
while IFS= read -r file; do
    [ -f "$work/protected/$file" ] || fail "$file is missing from the build with the plugin"
    if [[ $file == *.html ]]; then
        "$native" --html <"$work/plain/$file" >"$work/expected" 2>"$work/native.err" ||
            fail "the native filter failed on $file: $(cat "$work/native.err")"
        cmp -s "$work/expected" "$work/protected/$file" || {
            diff "$work/expected" "$work/protected/$file" | head -20 >&2
            fail "$file is not what quendrel-encode --html writes"
        }
        pages=$((pages + 1))
        links=$((links + $(sed -n 's/^quendrel-encode: standard input: \([0-9]*\) links\{0,1\} protected$/\1/p' "$work/native.err")))
    else
        cmp -s "$work/plain/$file" "$work/protected/$file" || fail "$file, not a page, was changed"
    fi
done < <(cd "$work/plain" && find . -type f | sed 's|^\./||' | sort)
[ "$(cd "$work/protected" && find . -type f | wc -l)" -eq "$(cd "$work/plain" && find . -type f | wc -l)" ] ||
    fail "the builds hold different files"
[ "$pages" -ge 3 ] && [ "$links" -ge 8 ] || fail "only $pages pages with $links links were compared"
echo "web eleventy: $pages pages with $links links as quendrel-encode --html writes them, the feed untouched"
