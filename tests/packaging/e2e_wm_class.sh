#!/usr/bin/env bash
# A desktop shell finds the desktop entry of a running window by the entry's StartupWMClass,
# which it looks up among the two strings of the window's WM_CLASS, the instance and the class:
# starts the real program and compares the two on its window.
#
# Usage: e2e_wm_class.sh <path to quendrel> <desktop entry as installed>
set -euo pipefail
program=$1
entry=$2
. "$(dirname "$0")/../support/session.sh"
session_need xprop

wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wanted" ] || { echo "wm_class: $entry names no StartupWMClass" >&2; exit 1; }

session_x
session_wm
session_app "$program"
# WM_CLASS(STRING) = "instance", "class"
mapfile -t names < <(xprop -id "$session_window" WM_CLASS | grep -o '"[^"]*"' | tr -d '"')
for name in "${names[@]}"; do
    if [ "$name" = "$wanted" ]; then
        echo "wm_class: StartupWMClass=$wanted names the window's WM_CLASS (${names[*]})"
        exit 0
    fi
done
echo "wm_class: StartupWMClass=$wanted, but the window's WM_CLASS is: ${names[*]}" >&2
exit 1
