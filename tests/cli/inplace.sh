#!/usr/bin/env bash
# --in-place against `sed -i` on a table of pages: each page is set up twice, one copy is
# rewritten by sed -i, the other by the encoder, as root or as nobody, and afterwards owner,
# group, mode, ACL and link count must be what sed -i left, and the page what --html writes.
# The new file in the page's folder is watched with inotify the whole time: at its creation and
# at every write its mode lets no one but its owner read it. A link out of the folder is not
# followed.
#
# Usage: inplace.sh <quendrel-encode> <folder of pages>
set -euo pipefail
export LC_ALL=C

# Other owners, groups and ACLs need root; elsewhere the test is skipped.
[ "$(id -u)" -eq 0 ] || { echo "encode --in-place: skipped, needs root"; exit 77; }
for tool in sed setfacl getfacl setpriv python3; do
    command -v "$tool" >/dev/null || { echo "encode --in-place: $tool is missing" >&2; exit 1; }
done
encoder=$(realpath "$1")
page=$(realpath "$2")/plain-link.html
here=$(dirname "$(realpath "$0")")
. "$here/../support/session.sh"
work=$SESSION_DIR
chmod 0755 "$work"
bin=$work/bin
mkdir "$bin" && cp "$encoder" "$bin/" && chmod -R a+rx "$bin"
# Pages of some megabytes, so that the new file lives long enough for inotify's reader to see.
cp "$page" "$work/page.html"
for ((i = 0; i < 15; i++)); do
    cat "$work/page.html" "$work/page.html" >"$work/double.html"
    mv "$work/double.html" "$work/page.html"
done
page=$work/page.html
"$encoder" --html <"$page" >"$work/protected.html" 2>/dev/null

fail() {
    echo "encode --in-place: $*" >&2
    [ ! -f "$work/err" ] || { echo "-- standard error:" >&2; cat "$work/err" >&2; }
    exit 1
}

as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
long_name=$(printf 'p%.0s' {1..245}).html

# Each row: NAME|USER|FILE (the one named on the command line)|the setup, run in the row's
# folder, which holds page.html, root's and 0644 unless the setup says otherwise.
rows=(
    "owner and group|root|page.html|chown nobody:nogroup page.html; chmod 0640 page.html"
    "an ACL entry|root|page.html|chmod 0640 page.html; setfacl -m u:nobody:rw- page.html"
    "set-uid and set-gid, owner kept|root|page.html|chown nobody:nogroup page.html; chmod 6755 page.html"
    "set-uid, owner not kept|nobody|page.html|chmod 0777 .; chmod 4666 page.html"
    "set-gid, group kept|nobody|page.html|chmod 0777 .; chown root:nogroup page.html; chmod 2664 page.html"
    "a sticky shared folder|root|page.html|chmod 1777 .; chown nobody:nogroup page.html"
    "a link in the folder|root|link.html|ln -s page.html link.html; chmod 0604 page.html"
    "a hard link|root|page.html|ln page.html other.html"
    "a 250-byte name|root|$long_name|mv page.html $long_name"
)

# What sed -i and the encoder must agree on for FILE: its owner, group, mode, link count, ACL.
attributes() {
    stat -L -c '%U:%G %a %h' "$1"
    getfacl -cpL "$1" 2>/dev/null
}

for row in "${rows[@]}"; do
    IFS='|' read -r name user file setup <<<"$row"
    for copy in sed encoder; do
        mkdir -p "$work/$copy/$name"
        cp "$page" "$work/$copy/$name/page.html"
        (cd "$work/$copy/$name" && eval "$setup")
    done
    runner=()
    [ "$user" = root ] || runner=("${as_nobody[@]}")
    (cd "$work/sed/$name" && "${runner[@]}" sed -i --follow-symlinks 's/mailto/mailto/' "$file")

    # The last row's "ready" must not be read as this one's.
    rm -f "$work/ready"
    python3 "$here/temporary_modes.py" "$work/encoder/$name" "$work/modes" >"$work/ready" &
    watcher=$!
    session_track "$watcher"
    wait_for grep -q ready "$work/ready"
    status=0
    (cd "$work/encoder/$name" && "${runner[@]}" "$bin/quendrel-encode" --html --in-place "$file") \
        2>"$work/err" || status=$?
    wait_for grep -q '^create ' "$work/modes"
    kill "$watcher" && wait "$watcher" 2>/dev/null || true

    [ "$status" -eq 0 ] || fail "$name: status $status"
    grep -q ' [0-7]\+$' "$work/modes" ||
        fail "$name: the new file was not seen while it existed:"$'\n'"$(cat "$work/modes")"
    ! grep -v ' \([1-7]00\|gone\)$' "$work/modes" >&2 || fail "$name: the new file was readable by others"
    [ "$(attributes "$work/encoder/$name/$file")" = "$(attributes "$work/sed/$name/$file")" ] ||
        fail "$name: not as sed -i leaves it:"$'\n'"$(diff <(attributes "$work/sed/$name/$file") \
            <(attributes "$work/encoder/$name/$file"))"
    cmp -s "$work/protected.html" "$work/encoder/$name/$file" || fail "$name: not what --html writes"
    if [ -e "$work/sed/$name/other.html" ]; then
        cmp -s "$work/sed/$name/other.html" "$work/encoder/$name/other.html" ||
            fail "$name: the other name of the page is not what sed -i leaves"
    fi
    if [ -L "$work/sed/$name/link.html" ] && [ ! -L "$work/encoder/$name/link.html" ]; then
        fail "$name: the link is a link no more"
    fi
    [ -z "$(find "$work/encoder/$name" -name '.quendrel-*')" ] || fail "$name: a new file was left"
    echo "encode --in-place: $name: as sed -i leaves it"
done

# The links that are not followed, each named with its reason while the target stays as it was:
# one out of the folder named on the command line, one that another user owns, one to a link.
mkdir -p "$work/outside" "$work/tree"
cp "$page" "$work/outside/page.html"
cp "$page" "$work/tree/page.html"
ln -s ../outside/page.html "$work/tree/out.html"
ln -s page.html "$work/tree/theirs.html"
chown -h nobody:nogroup "$work/tree/theirs.html"
ln -s out.html "$work/tree/chain.html"
status=0
(cd "$work/tree" && "$encoder" --html --in-place out.html theirs.html chain.html) 2>"$work/err" ||
    status=$?
[ "$status" -eq 1 ] || fail "links not followed: status $status"
for line in "out.html: a link to a file outside the tree is not followed" \
    "theirs.html: a link owned by another user, or to a file owned by one, is not followed" \
    "chain.html: a link through another link is not followed"; do
    grep -qxF "quendrel-encode: $line; left unchanged" "$work/err" || fail "no line '$line'"
done
cmp -s "$page" "$work/outside/page.html" && cmp -s "$page" "$work/tree/page.html" ||
    fail "links not followed: a target was changed"
echo "encode --in-place: links out of the tree, of another user, to a link: named and left"
