#!/usr/bin/env bash
# The program as a shell command: --help and --version answer without a display and fail where
# their text cannot be written, a missing display or one that does not answer gives one line and
# status 1 instead of Qt's abort, and an argument the program does not take is refused with
# status 2, escaped, before it connects to the X server that is there. Qt's own options still
# open the window.
#
# Usage: e2e_commandline.sh <path to quendrel> <project version>
set -euo pipefail
export LC_ALL=C

program=$1
version=$2
. "$(dirname "$0")/../support/session.sh"
out=$SESSION_DIR/stdout
err=$SESSION_DIR/stderr

fail() {
    echo "commandline: $*" >&2
    echo "-- standard output:" >&2; cat "$out" >&2 || true
    echo "-- standard error:" >&2; cat "$err" >&2 || true
    exit 1
}

# Runs the program with ARGS where no display is known; sets status.
run_without_display() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$out" 2>"$err" ||
        status=$?
}

run_without_display --help
[ "$status" -eq 0 ] || fail "--help ended with status $status"
head -n1 "$out" | grep -q '^Usage: quendrel ' || fail "--help printed no usage"
grep -q -- '--version' "$out" || fail "--help does not name --version"
[ ! -s "$err" ] || fail "--help wrote to standard error"
echo "commandline: --help prints the usage without a display"

run_without_display --version
[ "$status" -eq 0 ] || fail "--version ended with status $status"
[ "$(cat "$out")" = "Quendrel $version" ] || fail "--version does not print Quendrel $version"
[ ! -s "$err" ] || fail "--version wrote to standard error"
echo "commandline: --version prints $version without a display"

# A full disk and a closed standard output, as GNU tools take them.
for target in /dev/full closed; do
    for option in --version --help; do
        status=0
        if [ "$target" = closed ]; then
            "$program" "$option" >&- 2>"$err" || status=$?
        else
            "$program" "$option" >"$target" 2>"$err" || status=$?
        fi
        [ "$status" -eq 1 ] || fail "$option to $target: status $status, not 1"
        grep -q '^quendrel: write error: ' "$err" && [ "$(wc -l <"$err")" -eq 1 ] ||
            fail "$option to $target: not one write error on standard error"
    done
done
echo "commandline: --help and --version on a full disk or a closed output: write error, status 1"

# Runs the program with the further settings, VAR=VALUE... and then its arguments, where no
# display is known; expects status 1 and nothing but LINE on standard error.
expect_no_display() {
    local line=$1
    shift
    local run
    run=$(printf '%q ' "$@")
    run=${run% }
    status=0
    # A program that opens a window after all is ended by timeout, with status 124.
    timeout "$SESSION_TIMEOUT" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" \
        >"$out" 2>"$err" || status=$?
    # 134 would be Qt's abort (signal 6), with its core dump.
    [ "$status" -eq 1 ] || fail "$run: status $status, not 1"
    [ ! -s "$out" ] || fail "$run: wrote to standard output"
    [ "$(cat "$err")" = "$line" ] || fail "$run: standard error is not the line: $line"
    echo "commandline: $run: one line on standard error, status 1"
}

none="quendrel: no display could be opened: neither DISPLAY nor WAYLAND_DISPLAY names one"
expect_no_display "$none" "$program"
expect_no_display "$none" QT_QPA_PLATFORM=wayland-egl "$program"

# What a terminal would obey, shown escaped: a window title and a colour.
argument=$'\e]0;owned\a\e[31mred'
run_without_display "$argument"
[ "$status" -eq 2 ] || fail "an argument with escape sequences: status $status, not 2"
! grep -q $'[\e\a]' "$err" || fail "an argument's escape sequences reached standard error"
grep -qF "unrecognized argument '\033]0;owned\007\033[31mred'" "$err" ||
    fail "an argument with escape sequences is not shown escaped"
echo "commandline: an argument's control characters are shown escaped"

session_x
session_wm

# Displays that are named but do not answer, and platforms that do not start on the live one.
failed="quendrel: no display could be opened: Qt's platform did not start with"
dead=$((${DISPLAY#:} + 100))
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
expect_no_display "$failed DISPLAY=':$dead'" DISPLAY=":$dead" "$program"
mkdir -m 700 "$SESSION_DIR/runtime"
expect_no_display "$failed WAYLAND_DISPLAY='wayland-stale'" \
    XDG_RUNTIME_DIR="$SESSION_DIR/runtime" WAYLAND_DISPLAY=wayland-stale "$program"
expect_no_display "$failed -display ''" "$program" -display ''
expect_no_display "$failed -platform '' DISPLAY='$DISPLAY'" DISPLAY="$DISPLAY" "$program" -platform ''
# linuxfb without its frame buffer comes up without a screen.
expect_no_display "$failed -platform 'linuxfb:fb=$SESSION_DIR/none' DISPLAY='$DISPLAY'" \
    DISPLAY="$DISPLAY" "$program" -platform "linuxfb:fb=$SESSION_DIR/none"

# Starts the program on the X server with ARGS and waits for it to end by itself.
run_on_display() {
    "$program" "$@" >"$out" 2>"$err" &
    pid=$!
    session_track "$pid"
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    wait_for ended || fail "$* was not refused: the program still runs"
    status=0
    wait "$pid" || status=$?
}

for argument in --frobnicate kim@example.org; do
    run_on_display "$argument"
    [ "$status" -eq 2 ] || fail "$argument: status $status, not 2"
    [ ! -s "$out" ] || fail "$argument: wrote to standard output"
    grep -q "'$argument'" "$err" || fail "$argument: the message does not name the argument"
    grep -q '^Usage: quendrel ' "$err" || fail "$argument: no usage on standard error"
    ! session_x_client "$pid" || fail "$argument: the program connected to the X server"
    echo "commandline: $argument refused with status 2, no connection to the X server"
done

# Qt's own options are Qt's: the window opens (and the X server saw this program connect).
session_app "$program" -style fusion -reverse
session_x_client "$session_app_pid" || fail "the X server's log names no connection of the program"
echo "commandline: Qt's options -style and -reverse open the window"

# What Qt says while its platform starts is held back only until the platform is up, and so is
# on standard error before the window appears.
session_app "$program" -style nosuch
grep -q "invalid style override 'nosuch'" "$SESSION_DIR/app.log" ||
    fail "Qt's warning about -style nosuch was not on standard error when the window appeared;" \
        "standard error had: $(cat "$SESSION_DIR/app.log")"
echo "commandline: Qt's start-up warnings still reach standard error"
