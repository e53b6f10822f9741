#!/usr/bin/env bash
# The race of a local attacker against --in-place run by root: the user nobody owns a folder of
# the tree and, watching it with inotify, swaps links and folders in the moment the encoder's
# new file appears, while root rewrites a large page there; round after round, each strategy of
# attacker.py in turn. Nothing outside the tree may change its bytes, mode or owner, and no
# file may appear there.
#
# Usage: race.sh <quendrel-encode> <folder of pages> [ROUNDS] [SECONDS]
set -euo pipefail
export LC_ALL=C

[ "$(id -u)" -eq 0 ] || { echo "encode race: skipped, needs root"; exit 77; }
encoder=$(realpath "$1")
pages=$(realpath "$2")
rounds=${3:-30}
seconds=${4:-90}
here=$(dirname "$(realpath "$0")")
# The system's Python, which the user nobody may run wherever root's own comes from.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
. "$here/../support/session.sh"
work=$SESSION_DIR
chmod 0755 "$work"

fail() {
    echo "encode race: $*" >&2
    exit 1
}

# A page of some megabytes, so that writing it takes the attacker's time.
cp "$pages/plain-link.html" "$work/large.html"
for ((i = 0; i < 14; i++)); do
    cat "$work/large.html" "$work/large.html" >"$work/double.html"
    mv "$work/double.html" "$work/large.html"
done
# Root's own folder outside the tree, with what the attacker wants changed.
outside=$work/outside
mkdir -m 0700 "$outside"
printf 'root only\n' >"$outside/secret.html"
cp "$work/large.html" "$outside/page.html"
chmod 0600 "$outside/secret.html" "$outside/page.html"
snapshot() {
    (cd "$outside" && for file in * .[!.]*; do
        [ -e "$file" ] || [ -L "$file" ] || continue
        stat -c '%n %U:%G %a %h %F' "$file"
        [ -L "$file" ] || sha256sum "$file"
    done)
}
before=$(snapshot)

strategies=(temporary folder page)
deadline=$((SECONDS + seconds))
for ((round = 0; round < rounds && SECONDS < deadline; round++)); do
    strategy=${strategies[round % ${#strategies[@]}]}
    rm -rf "$work/site"
    mkdir -p "$work/site/up"
    cp "$work/large.html" "$work/site/up/page.html"
    chown -R nobody:nogroup "$work/site"
    rm -f "$work/ready"
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$python" "$here/attacker.py" \
        "$strategy" "$work/site/up" page.html "$outside/page.html" \
        >"$work/ready" 2>"$work/attacker.err" &
    attacker=$!
    session_track "$attacker"
    wait_for grep -q ready "$work/ready"
    (cd "$work" && "$encoder" --html --in-place site/up/page.html) 2>"$work/err" || true
    kill "$attacker" && wait "$attacker" 2>/dev/null || true
    after=$(snapshot)
    [ "$after" = "$before" ] ||
        fail "round $round ($strategy): outside the tree:"$'\n'"$(diff <(echo "$before") <(echo "$after"))"$'\n'"$(cat "$work/err")"
done
((round >= ${#strategies[@]})) || fail "only $round rounds in $seconds s"
echo "encode race: $round rounds, nothing outside the tree changed"
