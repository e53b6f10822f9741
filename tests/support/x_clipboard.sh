# shellcheck shell=bash
# What another X11 program reads from the clipboard, for tests that source session.sh first.
# Sourced, not run:
#   clipboard_is TEXT              the clipboard holds exactly TEXT
#   expect_clipboard TEXT WHAT     waits until it does, or fails the test saying after WHAT

# Byte for byte: a command substitution would drop a trailing line break.
clipboard_is() {
    printf '%s' "$1" >"$SESSION_DIR/expected"
    # An owner that does not answer would hold xclip, and so the wait, for ever.
    timeout "$(session_scaled 5)" xclip -o -selection clipboard >"$SESSION_DIR/clipboard" \
        2>/dev/null &&
        cmp -s "$SESSION_DIR/expected" "$SESSION_DIR/clipboard"
}

expect_clipboard() {
    local expected=$1 what=$2
    if ! wait_for clipboard_is "$expected"; then
        echo "e2e: clipboard after $what:" >&2
        cat "$SESSION_DIR/clipboard" >&2 || true
        echo >&2
        echo "e2e: expected: $expected" >&2
        exit 1
    fi
    echo "e2e: $what: clipboard holds the expected anchor"
}
