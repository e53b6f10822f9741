#!/usr/bin/env bash
# What the build installs of quendrel-encode, staged: the program and its manual page, which
# man renders without a warning. In the Qt-free build (-DQUENDREL_BUILD_GUI=OFF), as a build
# server has it, the manual page must come along too.
#
# Usage: encoder_install.sh <build folder>
set -euo pipefail
export LC_ALL=C.UTF-8
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() { echo "encoder install: $*" >&2; exit 1; }

DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 ||
    { cat "$stage.log" >&2; rm -f "$stage.log"; fail "cmake --install failed"; }
rm -f "$stage.log"
[ -x "$stage/usr/bin/quendrel-encode" ] || fail "no usr/bin/quendrel-encode"
manual=$stage/usr/share/man/man1/quendrel-encode.1.gz
[ -f "$manual" ] || fail "no usr/share/man/man1/quendrel-encode.1.gz"
warnings=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "man warns: $warnings"
MANWIDTH=80 man -l "$manual" 2>/dev/null | grep -q -- '--site' || fail "the manual page lacks --site"
echo "encoder install: the program and its manual page, which man renders cleanly"
