#!/usr/bin/env bash
# The source tarball holds exactly the committed files, and builds and passes its tests unpacked
# in a folder of its own with no git to be had: the tests labelled unit and packaging, which need
# no display (make test runs the others from the checkout). That its make release gives the
# files that SHA256SUMS beside the tarball names, reproducible.sh has shown.
#
# Usage: tarball.sh <quendrel-<version>.tar.xz> <folder to unpack into>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tarball=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mkdir -p "$2" && cd "$2" && pwd)/unpacked
trap 'rm -rf "$work"' EXIT

fail() { echo "tarball: $*" >&2; exit 1; }

name=$(basename "$tarball" .tar.xz)
diff <(git -C "$root" ls-tree -r --name-only HEAD | sed "s|^|$name/|" | LC_ALL=C sort) \
     <(tar --list --xz --file "$tarball" | grep -v '/$' | LC_ALL=C sort) ||
    fail "the tarball does not hold exactly the committed files"
echo "tarball: holds exactly the committed files"

rm -rf "$work"
mkdir -p "$work/bin"
tar --extract --xz --file "$tarball" --directory "$work"
[ "$(cat "$work/$name/packaging/source-date-epoch")" = "$(git -C "$root" log -1 --format=%ct)" ] ||
    fail "packaging/source-date-epoch does not hold the commit's time"

# Whatever the build would ask git, it gets no answer.
printf '#!/bin/sh\necho "git is not to be had here" >&2\nexit 1\n' >"$work/bin/git"
chmod +x "$work/bin/git"
cd "$work/$name"
export PATH=$work/bin:$PATH
make build CMAKE_ARGS="${CMAKE_ARGS:-} -DQUENDREL_BUILD_BENCH=OFF"
ctest --test-dir build --output-on-failure --parallel "${JOBS:-$(nproc)}" \
    --label-regex '^(unit|packaging)$'
version=$(sed -n 's/^set(QUENDREL_VERSION \([^)]*\))$/\1/p' version.cmake)
[ "$(build/window/quendrel --version)" = "Quendrel $version" ] ||
    fail "the program from the tarball does not say version $version"
echo "tarball: builds and passes its tests without git, and says version $version"
