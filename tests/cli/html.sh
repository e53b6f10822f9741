#!/usr/bin/env bash
# quendrel-encode --html as a site build runs it: the command line it refuses, a page that is
# not UTF-8, and --in-place over a folder of pages: each file as the filter writes it, with its
# permission bits, a link to a page still a link, an unchanged page not written; and the files
# it must leave exactly as they were, each named with its reason while the others go on: a
# read-only folder and a file without read permission (as an unprivileged user, since root
# passes both), and a full disk (a small tmpfs of the test's own).
#
# Usage: html.sh <quendrel-encode> <folder of pages>
set -euo pipefail
export LC_ALL=C

# Mounting a disk and acting as another user need root; elsewhere the test is skipped.
[ "$(id -u)" -eq 0 ] || { echo "encode --html: skipped, needs root"; exit 77; }
encoder=$(realpath "$1")
pages=$(realpath "$2")
. "$(dirname "$0")/../support/session.sh"
work=$SESSION_DIR
disk=$work/disk
trap '! mountpoint -q "$disk" || umount "$disk"; session_stop' EXIT

fail() {
    echo "encode --html: $*" >&2
    [ ! -f "$work/err" ] || { echo "-- standard error:" >&2; cat "$work/err" >&2; }
    exit 1
}
pass() { echo "encode --html: $*"; }

# Runs the encoder with the arguments, standard input from /dev/null; sets status.
run() {
    status=0
    "$encoder" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
}

expect_status() {
    [ "$status" -eq "$1" ] || fail "$2: status $status, not $1"
}

# The line the encoder writes for FILE.
expect_line() {
    grep -qxF "quendrel-encode: $1: $2" "$work/err" || fail "no line '$1: $2'"
}

cp "$pages/plain-link.html" "$work/page.html"
for args in "--html $work/page.html" "--in-place $work/page.html" "--html --in-place" \
    "--html --placeholder"; do
    # shellcheck disable=SC2086 # the words of each row are its arguments
    run $args
    expect_status 2 "$args"
    [ ! -s "$work/out" ] && grep -q '^Usage: quendrel-encode ' "$work/err" ||
        fail "$args: output, or no usage"
    cmp -s "$pages/plain-link.html" "$work/page.html" || fail "$args: the page was changed"
done
pass "a file without --in-place, --in-place alone or without files, --placeholder: status 2"

status=0
"$encoder" --html <"$pages/invalid-latin1.html" >"$work/out" 2>"$work/err" || status=$?
expect_status 1 "a Latin-1 page"
[ ! -s "$work/out" ] || fail "a Latin-1 page: something was written"
expect_line "standard input" "not valid UTF-8 (pages in other encodings are not supported); nothing written"
pass "a page that is not UTF-8 is refused on standard input"

# A site: every page as --html writes it, with the mode it had.
site=$work/site
mkdir -p "$site/kontakt"
cp "$pages"/*.html "$site/kontakt/"
ln -s kontakt/plain-link.html "$site/link.html"
chmod 0640 "$site/kontakt/plain-link.html"
chmod 0604 "$site/kontakt/image-map.html"
inode=$(stat -c %i "$site/kontakt/empty.html")
files=()
for file in "$site"/kontakt/*.html; do
    [[ $file == */invalid-* ]] || files+=("kontakt/${file##*/}")
done
(cd "$site" && "$encoder" --html --in-place -- "${files[@]}" link.html) 2>"$work/err" ||
    fail "a site: status $?"
for file in "${files[@]}"; do
    "$encoder" --html <"$pages/${file#kontakt/}" >"$work/expected" 2>/dev/null
    cmp -s "$work/expected" "$site/$file" || fail "$file is not what --html writes"
    grep -qE "^quendrel-encode: $file: [0-9]+ links? protected$" "$work/err" || fail "no line for $file"
done
expect_line link.html "1 link protected"
[ "$(wc -l <"$work/err")" -eq $((${#files[@]} + 1)) ] || fail "not one line a file"
[ -L "$site/link.html" ] || fail "the link to a page is no link any more"
[ "$(stat -c %a "$site/kontakt/plain-link.html")" = 640 ] &&
    [ "$(stat -c %a "$site/kontakt/image-map.html")" = 604 ] || fail "the permission bits changed"
[ "$(stat -c %i "$site/kontakt/empty.html")" = "$inode" ] || fail "an unchanged page was written"
[ -z "$(find "$site" -name '.quendrel-*')" ] || fail "a temporary file was left"
pass "--in-place over a site: each page as --html writes it, modes kept, one line a file"

# The failures, each beside a page that must still be protected in the same run. The user
# nobody owns the pages; root would pass every permission.
user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
bin=$work/bin
mkdir -p "$bin" && cp "$encoder" "$bin/" && chmod -R a+rx "$bin"
chmod 0711 "$work"
for folder in readonly writable; do
    mkdir -p "$work/$folder"
    cp "$pages/plain-link.html" "$pages/query.html" "$work/$folder/"
done
cp "$pages/invalid-utf8.html" "$work/writable/"
chmod 0200 "$work/writable/query.html"
chown -R nobody:nogroup "$work/readonly" "$work/writable"
chmod 0555 "$work/readonly"
status=0
(cd "$work" && "${user[@]}" "$bin/quendrel-encode" --html --in-place readonly/plain-link.html \
    writable/query.html writable/invalid-utf8.html readonly writable/missing.html \
    writable/plain-link.html) \
    2>"$work/err" || status=$?
expect_status 1 "permissions"
expect_line readonly/plain-link.html "cannot replace: Permission denied; left unchanged"
expect_line writable/query.html "cannot read: Permission denied; left unchanged"
expect_line writable/invalid-utf8.html \
    "not valid UTF-8 (pages in other encodings are not supported); left unchanged"
expect_line readonly "not a regular file; left unchanged"
expect_line writable/missing.html "cannot read: No such file or directory; left unchanged"
expect_line writable/plain-link.html "1 link protected"
cmp -s "$pages/plain-link.html" "$work/readonly/plain-link.html" &&
    cmp -s "$pages/query.html" "$work/writable/query.html" &&
    cmp -s "$pages/invalid-utf8.html" "$work/writable/invalid-utf8.html" ||
    fail "a file that failed was changed"
! cmp -s "$pages/plain-link.html" "$work/writable/plain-link.html" || fail "the good file was not protected"
pass "a read-only folder, an unreadable file, a page not in UTF-8, a folder, a missing file: named, untouched, status 1"

# A disk with no room for the protected page, which is longer than the page.
mkdir "$disk"
mount -t tmpfs -o size=64k,mode=0755 quendrel-test "$disk"
cp "$pages/plain-link.html" "$disk/"
cat /dev/zero >"$disk/filler" 2>/dev/null || true
run --html --in-place "$disk/plain-link.html"
expect_status 1 "a full disk"
expect_line "$disk/plain-link.html" "cannot replace: No space left on device; left unchanged"
cmp -s "$pages/plain-link.html" "$disk/plain-link.html" || fail "a full disk: the page was changed"
[ "$(ls -A "$disk")" = "$(printf 'filler\nplain-link.html')" ] || fail "a full disk: a file was left"
pass "a full disk: named, the page untouched, no file left, status 1"
