#!/usr/bin/env bash
# The WebAssembly quendrel-encode and the native one on the same inputs: the filter's pages and
# the HTML filter's fuzz corpus through --html, the address corpora as lines of standard input
# in both forms of the link text. Standard output, standard error and the status must agree
# byte for byte.
#
# Usage: same_as_native.sh <native quendrel-encode> <wasm quendrel-encode> <pages> <fuzz/corpus>
set -euo pipefail
export LC_ALL=C
native=$1 wasm=$2 pages=$3 corpus=$4
. "$(dirname "$0")/../support/session.sh"
work=$SESSION_DIR

# Runs PROGRAM on INPUT with the further arguments, its streams and status in SIDE.*.
run_side() {
    local side=$1 program=$2 input=$3 status=0
    shift 3
    "$program" "$@" <"$input" >"$work/$side.out" 2>"$work/$side.err" || status=$?
    echo "$status" >"$work/$side.status"
}

# Runs both programs on INPUT with the further arguments; fails at the first difference.
same() {
    local input=$1 stream
    shift
    run_side native "$native" "$input" "$@"
    run_side wasm "$wasm" "$input" "$@"
    for stream in out err status; do
        cmp -s "$work/native.$stream" "$work/wasm.$stream" || {
            echo "web: ${input#"$corpus/"} with '$*': standard $stream differs (native, wasm):" >&2
            diff <(cat -A "$work/native.$stream") <(cat -A "$work/wasm.$stream") | head -20 >&2
            exit 1
        }
    done
}

count=0
for page in "$pages"/*.html "$corpus"/html_filter/*; do
    same "$page" --html
    count=$((count + 1))
done
for input in "$corpus"/anchor/* "$corpus"/field/* "$corpus"/paste/*; do
    same "$input"
    same "$input" --placeholder
    count=$((count + 2))
done
[ "$count" -gt 0 ] || { echo "web: no inputs found in $pages and $corpus" >&2; exit 1; }
echo "web: native and WebAssembly quendrel-encode agree on $count runs"
