#!/usr/bin/env bash
# A desktop shell finds the desktop entry of a running window by the entry's StartupWMClass,
# which it looks up among the two strings of the window's WM_CLASS, the instance and the class;
# with StartupNotify=true it shows start-up feedback until the program sends "remove" for the
# launch's ID. Starts the real program as a launcher does, with DESKTOP_STARTUP_ID, reads the
# root window's startup messages as a launcher's monitor does, and compares the window's
# WM_CLASS.
#
# Usage: e2e_wm_class.sh <path to quendrel> <desktop entry as installed>
set -euo pipefail
program=$1
entry=$2
. "$(dirname "$0")/../support/session.sh"
session_need xprop /usr/bin/python3

fail() { echo "wm_class: $*" >&2; exit 1; }

wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wanted" ] || fail "$entry names no StartupWMClass"
[ "$(sed -n 's/^StartupNotify=//p' "$entry")" = true ] ||
    fail "$entry does not say StartupNotify=true, so a launcher shows no start-up feedback"

session_x
session_wm
messages=$SESSION_DIR/startup-messages
"$(dirname "$0")/../support/startup_messages.py" >"$messages" 2>&1 &
session_track $!
wait_for grep -qx ready "$messages" || fail "the startup-notification monitor did not start: $(cat "$messages")"
startup_id="quendrel-test-$$_TIME0"
session_app DESKTOP_STARTUP_ID="$startup_id" "$program"

# Once its window is up, the program ends the launch's feedback by the launch's ID.
wait_for grep -qxF "remove: ID=$startup_id" "$messages" || fail "the program did not end the launch $startup_id; the monitor read: $(cat "$messages")"
echo "wm_class: the window mapped and ended the launch $startup_id"

# WM_CLASS(STRING) = "instance", "class"
mapfile -t names < <(xprop -id "$session_window" WM_CLASS | grep -o '"[^"]*"' | tr -d '"')
for name in "${names[@]}"; do
    if [ "$name" = "$wanted" ]; then
        echo "wm_class: StartupWMClass=$wanted names the window's WM_CLASS (${names[*]})"
        exit 0
    fi
done
fail "StartupWMClass=$wanted, but the window's WM_CLASS is: ${names[*]}"
