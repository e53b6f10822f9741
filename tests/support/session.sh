# shellcheck shell=bash
# The pieces of a desktop session for tests that drive the real program, started on demand
# and stopped again, exactly those and in reverse order, when the test's shell exits, also on
# failure. Sourced, not run:
#
#   . "$(dirname "$0")/../support/session.sh"
#   session_x [SIZE]     Xvfb on a display of its own (SIZE 1024x768x24 unless given); exports
#                        DISPLAY once the server answers
#   session_wm [WM]      a window manager, once it manages the screen: openbox unless WM names
#                        fluxbox or icewm; it runs with a home folder of its own
#   session_dbus         a private session bus; exports DBUS_SESSION_BUS_ADDRESS
#   session_a11y         the accessibility bus on the session bus, Qt's accessibility switched on
#   session_app [VAR=VALUE...] PROGRAM [ARGS...]
#                        starts the program on the X server (xcb) with those settings, waits
#                        for its window and activates it; sets session_app_pid, session_window
#   session_focus_log F  prints what takes the accessible focus to file F (needs session_a11y)
#   session_weston       weston on the X server; exports WAYLAND_DISPLAY and XDG_RUNTIME_DIR
#   session_orca [OPT..] the Orca screen reader with settings of its own, once it speaks; exports
#                        ORCA_DEBUG, its debug file, written line by line, and ORCA_PID
#   session_track PID    one more process of the test's to stop at exit
#   session_x_client PID whether process PID has connected to the X server of session_x
#   wait_for CMD...      runs CMD until it succeeds, for at most SESSION_TIMEOUT seconds
#   session_scaled S     prints S seconds times QUENDREL_WAIT_SCALE, for a wait of a test's own
#
# SESSION_DIR is a scratch folder of the session's, removed at exit; the logs of the pieces
# are kept there and printed when one of them does not come up.
#
# Every wait is the time it takes on a quick machine times QUENDREL_WAIT_SCALE, a whole number
# that ctest sets from the build (sanitizer builds are slower) and that a slow machine raises:
# SESSION_TIMEOUT, given before sourcing or 20 seconds, is scaled here. A command of the test
# that fails ends it with a line that names the command, so that no failure goes unexplained.

QUENDREL_WAIT_SCALE=${QUENDREL_WAIT_SCALE:-1}
session_scaled() { echo $(($1 * QUENDREL_WAIT_SCALE)); }
SESSION_TIMEOUT=$(session_scaled "${SESSION_TIMEOUT:-20}")
# A test picks its locale with LC_ALL; gettext would still follow the caller's LANGUAGE under
# C.UTF-8 (Orca would greet in German and never say "Screen reader on.").
unset LANGUAGE
set -o errtrace
trap 'echo "${BASH_SOURCE[0]##*/}:$LINENO: failed with status $?: $BASH_COMMAND" >&2' ERR
SESSION_DIR=$(mktemp -d)
session_pids=()

# A test that fails, also by set -e on a command no check guards (named by the ERR trap above),
# shows what the session's pieces and the program logged, before their folder goes.
session_report_failure() {
    local status=$1 log
    echo "session: ${0##*/} failed with status $status" >&2
    for log in "$SESSION_DIR"/*.log; do
        # Xvfb's audit of each client connection says nothing about a failure.
        grep -qv '^AUDIT: ' "$log" 2>/dev/null || continue
        echo "session: the last lines of ${log##*/}:" >&2
        grep -v '^AUDIT: ' "$log" | tail -n 30 >&2
    done
}

# A trap of the test's own that runs other commands first passes the status: session_stop "$s".
session_stop() {
    local status=${1:-$?} i pid deadline
    ((status == 0)) || session_report_failure "$status"
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        pid=${session_pids[i]}
        kill "$pid" 2>/dev/null || continue
        deadline=$((SECONDS + 5))
        while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$SESSION_DIR"
}
trap session_stop EXIT

session_track() { session_pids+=("$1"); }

wait_for() {
    local deadline=$((SECONDS + SESSION_TIMEOUT))
    until "$@"; do
        ((SECONDS < deadline)) ||
            { echo "session: timed out after $SESSION_TIMEOUT s waiting for: $*" >&2; return 1; }
        sleep 0.05
    done
}

# True once a visible window's name matches the pattern $1, whose id is then in found_window. A
# window that goes while xdotool looks at it (BadWindow, which ends xdotool) costs one more try.
visible_window() {
    found_window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$found_window" ]
}

session_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null ||
            { echo "session: $tool is missing (scripts/install-deps)" >&2; exit 1; }
    done
}

# Fails with the piece's log when it ended or does not answer.
session_expect() {
    local what=$1 log=$2
    shift 2
    wait_for "$@" && return 0
    echo "session: $what did not come up:" >&2
    cat "$log" >&2
    exit 1
}

session_x() {
    session_need Xvfb xdotool
    # Audit level 2 logs every client connection with the client's pid.
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -audit 2 \
        3>"$SESSION_DIR/display" >"$SESSION_DIR/xvfb.log" 2>&1 &
    session_track $!
    session_expect Xvfb "$SESSION_DIR/xvfb.log" test -s "$SESSION_DIR/display"
    DISPLAY=":$(head -n1 "$SESSION_DIR/display")"
    export DISPLAY
    # Under load the server may not take clients the moment it names its display.
    session_expect "Xvfb on $DISPLAY" "$SESSION_DIR/xvfb.log" session_x_answers
}

session_x_client() {
    grep -q "connected from local host (.* pid=$1 )" "$SESSION_DIR/xvfb.log"
}

session_x_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }

# While other X servers start and stop on the machine, a window manager can find the display
# refused although the server answers; it then ends at once, and is started again.
session_wm() {
    local wm=${1:-openbox}
    case $wm in
    openbox) session_wm_command=(openbox --sm-disable) ;;
    fluxbox | icewm) session_wm_command=("$wm") ;;
    *) echo "session: no window manager '$wm'" >&2; exit 2 ;;
    esac
    session_need "$wm" xprop
    # Neither the caller's settings nor files the manager writes on its first start; no
    # background for fluxbox, whose setter otherwise leaves a message window on the screen.
    mkdir -p "$SESSION_DIR/wm-home/.fluxbox"
    echo 'background: none' >"$SESSION_DIR/wm-home/.fluxbox/overlay"
    local tries=3 log="$SESSION_DIR/$wm.log"
    until session_wm_start "$log"; do
        ((--tries > 0)) || { echo "session: $wm did not come up:" >&2; cat "$log" >&2; exit 1; }
    done
}

# Starts the window manager; succeeds once it manages the screen, fails once it has ended.
session_wm_start() {
    HOME="$SESSION_DIR/wm-home" "${session_wm_command[@]}" >>"$1" 2>&1 &
    session_wm_pid=$!
    session_track "$session_wm_pid"
    wait_for session_wm_settled || { kill "$session_wm_pid" 2>/dev/null; return 1; }
    session_wm_answers
}

# Whether the window manager still runs: an ended child stays a zombie until the session stops.
session_wm_running() {
    [ -e "/proc/$session_wm_pid" ] && ! grep -qs '^State:.*Z' "/proc/$session_wm_pid/status"
}

# It has set up the root window's properties, the work area last.
session_wm_answers() {
    session_wm_running && xdotool get_num_desktops >/dev/null 2>&1 &&
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q =
}

session_wm_settled() { ! session_wm_running || session_wm_answers; }

session_dbus() {
    session_need dbus-daemon
    dbus-daemon --session --nofork --print-address=3 3>"$SESSION_DIR/bus" \
        >"$SESSION_DIR/dbus.log" 2>&1 &
    session_track $!
    session_expect "the session bus" "$SESSION_DIR/dbus.log" test -s "$SESSION_DIR/bus"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$SESSION_DIR/bus")
}

session_a11y_answers() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1
}

session_a11y() {
    local launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || { echo "session: $launcher is missing (scripts/install-deps)" >&2; exit 1; }
    session_need dbus-send
    "$launcher" --launch-immediately >"$SESSION_DIR/at-spi.log" 2>&1 &
    session_track $!
    session_expect "the accessibility bus" "$SESSION_DIR/at-spi.log" session_a11y_answers
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

session_focus_log() {
    [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
        { echo "session: python3-pyatspi is missing (scripts/install-deps)" >&2; exit 1; }
    "$(dirname "${BASH_SOURCE[0]}")/atspi_focus.py" "$SESSION_DIR/focus.ready" >"$1" \
        2>"$SESSION_DIR/focus.log" &
    session_track $!
    session_expect "the focus listener" "$SESSION_DIR/focus.log" test -s "$SESSION_DIR/focus.ready"
}

# A program may replace its first window while it starts (a platform theme that sets a new
# style does), so the window is looked up again until one takes the focus. Without --all,
# xdotool takes a window that meets any one condition: one of an earlier program's.
session_app_window_active() {
    session_window=$(xdotool search --all --onlyvisible --pid "$session_app_pid" \
        --name '^Quendrel$' 2>/dev/null | head -n1)
    [ -n "$session_window" ] &&
        timeout "$(session_scaled 5)" xdotool windowactivate --sync "$session_window" 2>/dev/null
}

# Each program writes a log of its own: one started before still writes to the one it had.
session_app() {
    rm -f "$SESSION_DIR/app.log"
    env QT_QPA_PLATFORM=xcb "$@" >"$SESSION_DIR/app.log" 2>&1 &
    session_app_pid=$!
    session_track "$session_app_pid"
    session_expect "a window from $*" "$SESSION_DIR/app.log" session_app_window_active
}

# weston with its X11 backend on the test's X server (session_x first): real key events from
# xdotool reach the Wayland client that has weston's keyboard focus. The kiosk shell gives
# that focus to the newest window. WESTON_WINDOW is weston's output window on the X server.
session_weston() {
    session_need weston
    [ -n "${DISPLAY:-}" ] || { echo "session: weston needs session_x first" >&2; exit 1; }
    export XDG_RUNTIME_DIR="$SESSION_DIR/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    local log="$SESSION_DIR/weston.log"
    weston --backend=x11-backend.so --use-pixman --shell=kiosk-shell.so --socket=wayland-test \
        --width=800 --height=600 --idle-time=0 --log="$log" >"$SESSION_DIR/weston.out" 2>&1 &
    session_track $!
    session_expect weston "$log" grep -qs 'window id [0-9]' "$log"
    session_expect "weston's socket" "$log" test -S "$XDG_RUNTIME_DIR/wayland-test"
    export WAYLAND_DISPLAY=wayland-test
    WESTON_WINDOW=$(sed -n 's/.*x11 output.*window id \([0-9]*\).*/\1/p' "$log" | head -n1)
    xdotool windowfocus --sync "$WESTON_WINDOW"
}

session_orca_speaks() { grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$ORCA_DEBUG" 2>/dev/null; }

# Orca talks to no speech server: every utterance is still in its debug file as SPEECH OUTPUT,
# and nothing is left running that would speak on the machine's sound card.
session_orca() {
    session_need orca
    # Orca's own interpreter, which has its modules, whatever python3 comes first on PATH.
    local python
    python=$(sed -n '1s/^#! *//p' "$(command -v orca)")
    export ORCA_DEBUG="$SESSION_DIR/orca.debug"
    SPEECHD_ADDRESS="unix_socket:$SESSION_DIR/speech-dispatcher.sock" SPEECHD_CMD=/bin/false \
        $python "$(dirname "${BASH_SOURCE[0]}")/orca_line_buffered.py" \
        -u "$SESSION_DIR/orca-settings" --debug-file="$ORCA_DEBUG" "$@" \
        >"$SESSION_DIR/orca.log" 2>&1 &
    export ORCA_PID=$!
    session_track "$ORCA_PID"
    session_expect Orca "$SESSION_DIR/orca.log" session_orca_speaks
}
