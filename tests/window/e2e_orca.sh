#!/usr/bin/env bash
# End to end with the screen reader: Orca runs as a blind user's session runs it, the real
# program is driven with real key events, and after each step what Orca said (its debug file's
# SPEECH OUTPUT lines) must be exactly what the step should say, no more, and each message must
# also reach the braille display (BRAILLE LINE). Key echo is off, so that only the program's own
# presentation is spoken; access keys are spoken, so that they are checked too.
#
# Orca's debug file is kept as e2e-orca.debug in the output folder.
#
# Usage: e2e_orca.sh <path to quendrel> <output folder>
set -euo pipefail
shopt -s extglob # for the expected lines
export LC_ALL=C.UTF-8

program=$1
outdir=$2
mkdir -p "$outdir"
# Orca is slow to start and to catch up on a loaded machine.
SESSION_TIMEOUT=${SESSION_TIMEOUT:-60}
. "$(dirname "$0")/../support/session.sh"

missing='Bitte geben Sie eine Email-Adresse ein!'
bad_chars='Eingegebene Email-Adresse enthält ungültige Zeichen!'
incomplete='Eingegebene Email-Adresse unvollständig oder ungültig!'
valid="Email-Adresse gültig! Sie können 'Kodieren' klicken!"
copied='Ergebnis in die Zwischenablage kopiert.'

presented_by_orca="$(dirname "$0")/../support/orca_presented.py"
heard_from=0 # the offset in the debug file from which no step has accounted for what was said
step=''
expected_speech=()
expected_braille=()
# Filled by read_presented: what Orca said and brailled since heard_from, and where that ends.
speech=()
braille=()
heard_to=0

read_presented() {
    local line lines=()
    mapfile -t lines < <("$presented_by_orca" "$ORCA_DEBUG" "$heard_from")
    speech=()
    braille=()
    for line in "${lines[@]}"; do
        case $line in
        'speech: '*) speech+=("${line#speech: }") ;;
        'braille: '*) braille+=("${line#braille: }") ;;
        'next: '*) heard_to=${line#next: } ;;
        esac
    done
}

step_failed() {
    echo "e2e: $step: $1" >&2
    echo "e2e: expected speech:" >&2
    printf '    %s\n' "${expected_speech[@]}" >&2
    if ((${#expected_braille[@]})); then
        echo "e2e: expected braille among the lines:" >&2
        printf '    %s\n' "${expected_braille[@]}" >&2
    fi
    echo "e2e: Orca presented:" >&2
    "$presented_by_orca" "$ORCA_DEBUG" "$heard_from" | grep -v '^next: ' | sed 's/^/    /' >&2
    cp "$ORCA_DEBUG" "$outdir/e2e-orca.debug"
    exit 1
}

# True once Orca has said exactly the expected lines (each a pattern) and brailled the
# expected ones since the step began; ends the test at once when it said something else.
step_presented() {
    local i
    read_presented
    for ((i = 0; i < ${#speech[@]}; i++)); do
        ((i < ${#expected_speech[@]})) || step_failed "Orca said more than expected"
        # shellcheck disable=SC2053 # the expected lines are patterns
        [[ ${speech[i]} == ${expected_speech[i]} ]] || step_failed "Orca said something else"
    done
    ((${#speech[@]} == ${#expected_speech[@]})) || return 1
    for i in "${expected_braille[@]}"; do
        printf '%s\n' "${braille[@]}" | grep -qxF -- "$i" || return 1
    done
    heard_from=$heard_to
}

# expect_presented STEP SPEECH... [-- BRAILLE...]: waits until the step has been presented.
expect_presented() {
    step=$1
    shift
    expected_speech=()
    expected_braille=()
    while (($#)) && [ "$1" != -- ]; do expected_speech+=("$1"); shift; done
    (($#)) && shift
    expected_braille=("$@")
    wait_for step_presented || step_failed "Orca did not present it in time"
    echo "e2e: $step: presented as expected"
}

notification() { expect_presented "$1" notification. "$2" -- "$2"; }

session_x
session_wm
session_dbus
session_a11y
session_orca --disable=key-echo --enable=mnemonic-speaking
expect_presented "Orca starts" 'Screen reader on.'

session_app "$program"
# The window is announced by name and role (Orca calls a top-level window a frame), and its
# title can be read out with Insert+KP_Enter.
expect_presented "the window opens" 'Quendrel frame.' 'Email-Adresse text.'
xdotool key Insert+KP_Enter
expect_presented "the title read out" Quendrel -- Quendrel

# Flat review (Insert is Orca's key) reads the credit line with the maker's name as a link.
credit_line='2026 Quendrel-Team , Lübeck, Deutschland'
xdotool key Insert+KP_Page_Up
expect_presented "flat review to the last line" "$credit_line" -- "$credit_line \$l"
for word in 'Lübeck, ' ', ' 'Quendrel-Team'; do
    xdotool key KP_Left
    expect_presented "flat review back to '$word'" "$word"
done
xdotool key Insert+KP_Begin
expect_presented "flat review of the credit's link" 'Quendrel-Team link.'
# The message line is read as its text, where it is drawn, one line above the credit.
xdotool key KP_Home
expect_presented "flat review up to the message line" "$incomplete" -- "$incomplete \$l"
xdotool key KP_Subtract
expect_presented "flat review left" 'Leaving flat review.'

# Typing: each new message is spoken once, and the focus stays in the address field.
xdotool key plus
notification "a bad character" "$bad_chars"
xdotool key BackSpace
expect_presented "the address deleted" '+' notification. "$missing" -- "$missing"
xdotool type k
notification "the first letter" "$incomplete"
xdotool type 'im@mail.'
expect_presented "letters that keep the message" -- "Quendrel frame Email-Adresse kim@mail. \$l"
xdotool type d
notification "the address complete" "$valid"

xdotool key Tab
expect_presented "Tab to Encode" 'Kodieren push button.' 'Alt+D'

# Encode empties the message, which is not spoken, and puts the focus on Copy.
xdotool key Return
expect_presented "Encode" 'Kopieren push button.' 'Alt+K' -- 'Quendrel frame Kopieren push button'
# Flat review, used before, finds the result area that Encode showed: its label, the result box
# and Copy on one line.
xdotool key KP_Up
expect_presented "flat review of the result's line after Encode" \
    'Ergebnis <A HREF="&#109;&#97;* Kopieren'
xdotool key KP_Subtract
expect_presented "flat review left after Encode" 'Leaving flat review.'
xdotool key shift+Tab
expect_presented "Shift+Tab into the result box" 'Ergebnis text.' '<A HREF="&#109;&#97;*'
xdotool key Tab
expect_presented "Tab back to Copy" 'Kopieren push button.' 'Alt+K'
# Copy selects the whole result, which is not read out, and says that it was copied.
xdotool key Return
notification "Copy" "$copied"
xdotool key Tab
expect_presented "Tab to the check box" \
    'Email-Adresse als Text für den Link benutzen check box checked.'

# Each action is spoken once: what the window does meanwhile to the selection in the result box
# (rebuilt, its placeholder marked) is not read out as though the user had selected it.
xdotool key space
expect_presented "the option cleared while the result shows" 'not checked' -- \
    'Quendrel frame < > Email-Adresse als Text für den Link benutzen check box'
xdotool key shift+Tab
expect_presented "Shift+Tab back to Copy" 'Kopieren push button.' 'Alt+K'
# Orca reads the row that holds the text cursor, at the end of the marked placeholder; for this
# address that row holds all of the placeholder.
xdotool key shift+Tab
expect_presented "Shift+Tab into the result with the placeholder marked" 'Ergebnis text.' \
    '*">LINK-TEXT</A> selected.'
# Deleting the whole result is told as the deleted selection, as in the address field, not as
# the spaces Qt tells for the removed text.
xdotool key ctrl+a
expect_presented "Ctrl+A in the result box" 'entire document selected'
xdotool key BackSpace
expect_presented "BackSpace over the selected result" 'Selection deleted.'
xdotool key Tab
expect_presented "Tab on to the check box" \
    'Email-Adresse als Text für den Link benutzen check box not checked.'
# Tab selects the whole address, which Orca reads with the focus, whole, to its last character.
xdotool key Tab
expect_presented "Tab round to the address field" 'Email-Adresse text.' 'kim@mail.d selected.'
xdotool key End
expect_presented "End in the address field" 'Text unselected.'
xdotool type e
expect_presented "a letter typed after Encode" -- "Quendrel frame Email-Adresse kim@mail.de \$l"
xdotool key BackSpace
expect_presented "the letter deleted after Encode" e -- \
    "Quendrel frame Email-Adresse kim@mail.d \$l"
xdotool key shift+Tab
expect_presented "Shift+Tab back to the check box" \
    'Email-Adresse als Text für den Link benutzen check box not checked.'
xdotool key Tab
expect_presented "Tab round to the address field again" 'Email-Adresse text.' \
    'kim@mail.d selected.'
xdotool key BackSpace
expect_presented "the address deleted after Encode" 'Selection deleted.' notification. \
    "$missing" -- "$missing"

# Nothing more is said once the steps are done: Orca ends with its farewell alone. Its main loop
# is AT-SPI's own, in C, so Python runs the handler of the signal only with the next event: a
# Shift, which Orca does not echo, brings it. The session stops the process itself, in bounded
# time, should it linger after the farewell.
kill "$ORCA_PID"
xdotool key shift
expect_presented "Orca ended" 'Screen reader off.'
cp "$ORCA_DEBUG" "$outdir/e2e-orca.debug"
