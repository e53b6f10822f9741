#!/usr/bin/env bash
# --in-place ended by a signal while it rewrites a large page, at moments spread over 0.2 s
# once its new file exists, the first at once: SIGTERM, SIGHUP and SIGINT leave no new file and the page whole, either as it was
# or as --html writes it; SIGKILL leaves the page whole too, and a new file left behind is
# readable by others only when it is the whole new page with the page's mode.
#
# Usage: signals.sh <quendrel-encode> <folder of pages> [ROUNDS]
set -euo pipefail
export LC_ALL=C

encoder=$(realpath "$1")
pages=$(realpath "$2")
rounds=${3:-8}
here=$(dirname "$(realpath "$0")")
. "$here/../support/session.sh"
work=$SESSION_DIR

fail() {
    echo "encode signals: $*" >&2
    exit 1
}

cp "$pages/plain-link.html" "$work/large.html"
for ((i = 0; i < 16; i++)); do
    cat "$work/large.html" "$work/large.html" >"$work/double.html"
    mv "$work/double.html" "$work/large.html"
done
chmod 0644 "$work/large.html"
"$encoder" --html <"$work/large.html" >"$work/protected.html" 2>/dev/null
site=$work/site
mkdir "$site"

for signal in TERM HUP INT KILL; do
    killed=0
    for ((round = 0; round < rounds; round++)); do
        cp "$work/large.html" "$site/page.html"
        # Round r signals r/rounds of the longest delay after the new file appears: the first at
        # once, when the program is surely still at work, the last after the page is written.
        at=$(awk -v r="$round" -v n="$rounds" 'BEGIN { printf "%.3f", 0.2 * r / n }')
        status=$(python3 "$here/interrupt.py" "$signal" "$site" 0.2 "$at" \
            "$encoder" --html --in-place "$site/page.html")
        [ "$status" -ne $((128 + $(kill -l "$signal"))) ] || killed=$((killed + 1))
        cmp -s "$site/page.html" "$work/large.html" || cmp -s "$site/page.html" "$work/protected.html" ||
            fail "SIG$signal in round $round: the page is not whole"
        for left in "$site"/.quendrel-*; do
            [ -e "$left" ] || continue
            [ "$signal" = KILL ] || fail "SIG$signal in round $round: the new file was left"
            [ "$(stat -c %a "$left")" = 600 ] ||
                { [ "$(stat -c %a "$left")" = 644 ] && cmp -s "$left" "$work/protected.html"; } ||
                fail "SIGKILL in round $round: a new file readable by others was left unfinished"
            rm -f "$left"
        done
    done
    # The page is written well within a round's longest delay, so some signals must come late;
    # the others must have found the program still at work.
    [ "$killed" -gt 0 ] || fail "SIG$signal: no round ended by the signal; the page is too small"
    echo "encode signals: SIG$signal: $killed of $rounds runs ended by it, the page whole"
done
