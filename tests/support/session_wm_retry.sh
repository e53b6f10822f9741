#!/usr/bin/env bash
# The session launcher still brings openbox up when its first start finds the display refused,
# as it can while other X servers start and stop on the machine: a stand-in for openbox on PATH
# fails once, as openbox does then, and hands over to the real one after that.
set -euo pipefail
. "$(dirname "$0")/session.sh"

real=$(command -v openbox)
mkdir "$SESSION_DIR/bin"
cat >"$SESSION_DIR/bin/openbox" <<END
#!/bin/sh
[ -e "$SESSION_DIR/refused" ] && exec "$real" "\$@"
: >"$SESSION_DIR/refused"
echo "Openbox-Message: Failed to open the display from the DISPLAY environment variable." >&2
exit 1
END
chmod +x "$SESSION_DIR/bin/openbox"

session_x
PATH="$SESSION_DIR/bin:$PATH" session_wm
[ -e "$SESSION_DIR/refused" ] || { echo "session_wm_retry: the refused start never ran" >&2; exit 1; }
session_wm_answers || { echo "session_wm_retry: openbox does not manage the screen" >&2; exit 1; }
echo "session_wm_retry: openbox manages the screen after a refused start"
