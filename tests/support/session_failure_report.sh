#!/usr/bin/env bash
# A test that session.sh runs says why it stopped, also when set -e ends it on a command no
# check guards: the line and the command, and the last lines the program under test logged.
# Each row is a test body in a shell of its own, with what its standard error must hold.
set -euo pipefail
. "$(dirname "$0")/session.sh"
support=$(cd "$(dirname "$0")" && pwd)

# A test script NAME whose program logged LOG and which then runs BODY.
write_test() {
    printf '%s\n' 'set -euo pipefail' ". '$support/session.sh'" \
        "echo '$2' >\"\$SESSION_DIR/app.log\"" "$3" >"$SESSION_DIR/$1.sh"
}

expect_report() {
    local name=$1 body=$2 status
    shift 2
    write_test "$name" 'the program said: no clipboard owner' "$body"
    status=0
    bash "$SESSION_DIR/$name.sh" 2>"$SESSION_DIR/$name.err" || status=$?
    ((status != 0)) || { echo "session_failure_report: $name ended with status 0" >&2; exit 1; }
    local want
    for want in "$@"; do
        grep -qF -- "$want" "$SESSION_DIR/$name.err" || {
            echo "session_failure_report: $name: no '$want' in what it printed:" >&2
            cat "$SESSION_DIR/$name.err" >&2
            exit 1
        }
    done
    echo "session_failure_report: $name says where it stopped and what the program logged"
}

expect_report unguarded 'grep -q anchor /dev/null' \
    "unguarded.sh:4: failed with status 1: grep -q anchor /dev/null" "no clipboard owner"
expect_report in_a_pipeline 'true | false | true' "in_a_pipeline.sh:4: failed" "no clipboard owner"
expect_report in_a_function 'check() { grep -q anchor /dev/null; echo unreached; }; check' \
    "in_a_function.sh:4: failed with status 1: grep -q anchor /dev/null" "no clipboard owner"
expect_report explicit_exit 'exit 3' "failed with status 3" "no clipboard owner"
expect_report own_trap "trap 'status=\$?; true; session_stop \"\$status\"' EXIT; exit 4" \
    "failed with status 4" "no clipboard owner"

# A passing test prints nothing of the kind.
write_test passes 'the program said: copied' ''
bash "$SESSION_DIR/passes.sh" 2>"$SESSION_DIR/passes.err"
[ ! -s "$SESSION_DIR/passes.err" ] ||
    { echo "session_failure_report: a passing test printed:" >&2; cat "$SESSION_DIR/passes.err" >&2; exit 1; }
echo "session_failure_report: a passing test prints nothing"
