#!/usr/bin/env bash
# A fresh clone of the checkout's last commit runs make release; a second builder then makes the
# same release again and must give the same bytes in dist/: the package, zip and installer from
# the first one's source tarball, unpacked with no git to be had, as a distribution builds it,
# and the source tarball from a clone of its own. The second differs from the first as much as a
# machine allows: other folders at other depths, on a tmpfs where the machine has one with room
# (it lists a folder's files in another order than a disk's file system), source files a year
# older, a clock a month ahead, another umask, time zone, locale and host name. diffoscope names
# what differs.
# Neither names a folder of the machine: the home, Qt's cache, the checkouts and their builds.
#
# Usage: reproducible.sh <folder>   (the first clone's dist/ is kept there as dist/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
work=$out/clones
elsewhere=$work
shm_free_kib=$(df --output=avail -k /dev/shm 2>/dev/null | tail -n 1 || echo 0)
if [ -w /dev/shm ] && [ "$(stat -f -c %T /dev/shm)" != "$(stat -f -c %T "$out")" ] &&
   [ "$shm_free_kib" -gt $((1024 * 1024)) ]; then
    elsewhere=$(mktemp -d /dev/shm/quendrel-reproducible.XXXXXX)
fi
trap 'rm -rf "$work" "$elsewhere"' EXIT

fail() { echo "reproducible: $*" >&2; exit 1; }

commit=$(git -C "$root" rev-parse HEAD)
clone() {
    git clone --quiet --no-local "$root" "$1"
    git -C "$1" checkout --quiet --detach "$commit"
}
rm -rf "$work" "$out/dist"

first=$work/a
clone "$first"
(cd "$first" && make release) >"$out/first.log" 2>&1 || fail "the first release failed; see $out/first.log"

second=$elsewhere/second/with/a/longer/path
clone "$second"
tarball=$(echo "$first"/dist/quendrel-*.tar.xz)
unpacked=$elsewhere/unpacked/at/another/depth
mkdir -p "$unpacked/no-git"
tar --extract --xz --file "$tarball" --directory "$unpacked"
tree=$unpacked/$(basename "$tarball" .tar.xz)
printf '#!/bin/sh\necho "git is not to be had here" >&2\nexit 1\n' >"$unpacked/no-git/git"
chmod +x "$unpacked/no-git/git"
echo "reproducible: second builder on $(stat -f -c %T "$second"), first on $(stat -f -c %T "$first")"
for folder in "$second" "$tree"; do
    find "$folder" -path "$folder/.git" -prune -o -exec touch --no-dereference --date='-1 year' {} +
done
variations=(env TZ=Pacific/Chatham LANG=en_US.ISO-8859-1 LC_ALL=)
# A host name of its own where the kernel lets this user have one.
if unshare --uts true 2>/dev/null; then
    variations=(unshare --uts sh -c 'hostname another-builder && exec "$@"' sh "${variations[@]}")
fi
# The clock runs a month ahead; file times are read as they are, as on a machine whose clock
# does (libfaketime would shift them too).
variations=(env NO_FAKE_STAT=1 faketime -f +30d "${variations[@]}")
{
    (cd "$second" && umask 002 && "${variations[@]}" scripts/release --source) &&
        (cd "$tree" && umask 002 && PATH=$unpacked/no-git:$PATH "${variations[@]}" make release)
} >"$out/second.log" 2>&1 || fail "the second release failed; see $out/second.log"
mv "$second/dist/$(basename "$tarball")" "$tree/dist/"
# SHA256SUMS over all four, as the release writes it.
(cd "$tree/dist" && rm SHA256SUMS && export LC_ALL=C.UTF-8 && artefacts=(*) &&
    sha256sum -- "${artefacts[@]}" >SHA256SUMS)

mv "$first/dist" "$out/dist"
names=$(cd "$out/dist" && ls)
[ "$names" = "$(cd "$tree/dist" && ls)" ] || fail "the two releases hold different files"
status=0
for name in $names; do
    if cmp --quiet "$out/dist/$name" "$tree/dist/$name"; then
        echo "reproducible: $name is the same in both"
    else
        echo "reproducible: $name differs:" >&2
        timeout 300 diffoscope --text - "$out/dist/$name" "$tree/dist/$name" | head -n 200 >&2 || true
        status=1
    fi
done
cache=${QUENDREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quendrel}
"$root/tests/release/build_paths.sh" "$out/dist" "$HOME" "$cache" "$root" "$first" "$second" "$tree" ||
    status=1
exit $status
