#!/usr/bin/env bash
# quendrel-encode where its streams or its memory fail, and with names a terminal would obey:
# a closed standard input or output and a folder as standard input end with a message and
# status 2, never an abort; a page too large for the memory allowed is named and left while
# the pages around it are protected; every diagnostic is one line, with the controls, C1
# characters, bidirectional controls and invalid UTF-8 of a name escaped, written with one
# write (strace counts them), so that parallel runs never split each other's lines.
#
# Usage: failures.sh <quendrel-encode> <folder of pages>
set -euo pipefail
export LC_ALL=C

encoder=$(realpath "$1")
pages=$(realpath "$2")
. "$(dirname "$0")/../support/session.sh"
work=$SESSION_DIR
cd "$work"

fail() {
    echo "encode failures: $*" >&2
    [ ! -f err ] || { echo "-- standard error:" >&2; cat -A err >&2; }
    exit 1
}

# Each row: what|the shell words after the program, redirections included|status|the line.
rows=(
    "--html, input closed|--html <&-|2|cannot read standard input: Bad file descriptor"
    "addresses, input closed|<&-|2|cannot read standard input: Bad file descriptor"
    "--html, a folder as input|--html <.|2|cannot read standard input: Is a directory"
    "--html, output closed|--html <$pages/plain-link.html >&-|2|cannot write standard output: Bad file descriptor"
    "addresses, output closed|kim@example.org >&-|2|cannot write standard output: Bad file descriptor"
)
for row in "${rows[@]}"; do
    IFS='|' read -r what words expected_status expected <<<"$row"
    status=0
    eval "\"\$encoder\" $words" 2>err || status=$?
    [ "$status" -eq "$expected_status" ] || fail "$what: status $status, not $expected_status"
    [ "$(cat err)" = "quendrel-encode: $expected" ] || fail "$what: not the one line '$expected'"
done
echo "encode failures: closed streams and a folder as input: one line each, status 2"

# A name with an escape sequence, BEL, a line feed, the C1 control CSI, RIGHT-TO-LEFT OVERRIDE
# and a byte that is no UTF-8, and letters that stay.
name=$'Wei\xc3\x9f\e]0;T\a\n\xc2\x9b\xe2\x80\xae\xff.html'
shown='Wei\303\237\033]0;T\007\012\302\233\342\200\256\377.html'
shown=${shown/\\303\\237/ß}
status=0
# LeakSanitizer, in a sanitizer build, cannot work under strace.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -qq -e trace=write -e signal=none -o trace "$encoder" --html --in-place "$name" \
    missing.html 2>err || status=$?
[ "$status" -eq 1 ] || fail "names: status $status"
expected="quendrel-encode: $shown: cannot read: No such file or directory; left unchanged
quendrel-encode: missing.html: cannot read: No such file or directory; left unchanged"
[ "$(cat err)" = "$expected" ] || fail "names: not escaped as expected"
writes=$(grep -c '^[0-9]* *write(2,' trace || true)
[ "$writes" -eq 2 ] || fail "names: $writes writes for 2 lines:"$'\n'"$(cat trace)"
echo "encode failures: names escaped, one line and one write each"

# A page whose protected form does not fit in the memory allowed, between two that do. The
# sanitizers reserve more address space than any limit that would leave room for the page.
if ldd "$encoder" 2>/dev/null | grep -q 'lib[at]san'; then
    echo "encode failures: the memory limit skipped in a sanitizer build"
    exit 0
fi
cp "$pages/plain-link.html" small-1.html
cp "$pages/plain-link.html" small-2.html
cp "$pages/plain-link.html" large.html
for ((i = 0; i < 18; i++)); do cat large.html large.html >double.html && mv double.html large.html; done
cp large.html large.orig
# Room for the program and the page, not for its protected form as well.
limit=$(($(stat -c %s large.html) / 1024 + 40000))
status=0
(ulimit -v "$limit" && "$encoder" --html --in-place small-1.html large.html small-2.html) \
    2>err || status=$?
[ "$status" -eq 1 ] || fail "memory: status $status"
grep -qxE 'quendrel-encode: large.html: cannot (read|protect): Cannot allocate memory; left unchanged' err ||
    fail "memory: no line for the large page"
for file in small-1 small-2; do
    grep -qxF "quendrel-encode: $file.html: 1 link protected" err || fail "memory: $file not done"
done
cmp -s large.html large.orig || fail "memory: the large page was changed"
echo "encode failures: a page too large for memory named and left, the others protected"
