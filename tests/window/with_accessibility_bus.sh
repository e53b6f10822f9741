#!/usr/bin/env bash
# Runs a test program the way a screen reader's session runs the tool: on an X server of its
# own, with a session bus and the accessibility bus on it, Qt's accessibility switched on.
#
# Usage: with_accessibility_bus.sh <test program> [arguments]
set -euo pipefail
. "$(dirname "$0")/../support/session.sh"

session_x
session_dbus
session_a11y
QT_QPA_PLATFORM=xcb "$@"
