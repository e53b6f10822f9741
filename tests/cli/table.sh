#!/usr/bin/env bash
# quendrel-encode as a page build runs it: a table of addresses from the check's rules, as
# arguments and as lines of standard input (LF, CR LF, an empty line, a last line without its
# line end), in both forms of the link text, compared byte for byte with the anchors and the
# messages written out here; the usage, the version and the exit statuses; and the errors of
# reading and writing: a folder as input, a full disk, a closed pipe; and that a line typed
# into an open input gets its anchor at once. The command may be a runner with its program,
# such as wine and a Windows build.
#
# Usage: table.sh <project version> <command...>
set -euo pipefail
export LC_ALL=C

version=$1
shift
encoder=("$@")
. "$(dirname "$0")/../support/session.sh"
. "$(dirname "$0")/../support/expected_anchor.sh"
work=$SESSION_DIR

# The window's messages and the check's rules, written out independently of the program.
missing='Bitte geben Sie eine Email-Adresse ein!'
bad_chars='Eingegebene Email-Adresse enthält ungültige Zeichen!'
incomplete='Eingegebene Email-Adresse unvollständig oder ungültig!'
only_address_chars='^[- .0-9@A-Z_a-z]*$'
# Something before the first at-sign; after it, a first full stop that is neither first nor last.
complete='^[^@]+@[^.]+\..'

# Prints the message that refuses an address, nothing for a valid one.
refusal() {
    if [ -z "$1" ]; then
        printf '%s' "$missing"
    elif ! [[ $1 =~ $only_address_chars ]]; then
        printf '%s' "$bad_chars"
    elif ! [[ $1 =~ $complete ]]; then
        printf '%s' "$incomplete"
    fi
}

rows=(
    'john.doe@example.org'
    ' -.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz@x.org'
    ' kim @ mail .de '
    '-kim@example.org'
    'a@b..'
    'a@b@c.d'
    ''
    ' '
    'kim.example.org'
    '@example.org'
    'kim@example'
    'kim@.example.org'
    'kim@example.'
    '--placeholder'
    'kim+tag@example.org'
    "o'neil@example.org"
    $'kim\t@example.org'
    $'j\xc3\xa4ger@example.org'
    $'j\xe4ger@example.org'
    # Ctrl+Z, where a Windows program reading text ends its input.
    $'kim\x1a@example.org'
    $'kim\r@example.org'
    'last_1@mail-1.de'
)

fail() {
    echo "encode: $*" >&2
    for stream in out err; do
        if [ -f "$work/expected.$stream" ] && ! cmp -s "$work/expected.$stream" "$work/$stream"; then
            echo "-- standard $stream, expected and actual:" >&2
            diff <(cat -A "$work/expected.$stream") <(cat -A "$work/$stream") >&2 || true
        fi
    done
    exit 1
}

# Writes what the encoder must print for the rows, each named as SOURCE with its number, with
# LINK-TEXT or the encoded address as link text.
expect_rows() {
    local source=$1 link_text=$2 number=0 address message
    : >"$work/expected.out"
    : >"$work/expected.err"
    for address in "${rows[@]}"; do
        number=$((number + 1))
        message=$(refusal "$address")
        if [ -n "$message" ]; then
            printf 'quendrel-encode: %s %d: %s\n' "$source" "$number" "$message" >>"$work/expected.err"
        else
            printf '%s\n' "$(anchor "$address" "$link_text")" >>"$work/expected.out"
        fi
    done
}

# Runs the encoder with standard input from the file INPUT and the further arguments; sets status.
run() {
    local input=$1
    shift
    status=0
    "${encoder[@]}" "$@" <"$input" >"$work/out" 2>"$work/err" || status=$?
}

# The last run ended with STATUS and printed exactly what expected.out and expected.err hold.
expect() {
    [ "$status" -eq "$1" ] || fail "$2: status $status, not $1"
    cmp -s "$work/expected.out" "$work/out" || fail "$2: standard output differs"
    cmp -s "$work/expected.err" "$work/err" || fail "$2: standard error differs"
    echo "encode: $2"
}

expect_rows argument ''
run /dev/null -- "${rows[@]}"
expect 1 "the table as arguments, the address as link text"
expect_rows argument LINK-TEXT
run /dev/null --placeholder -- "${rows[@]}"
expect 1 "the table as arguments, the placeholder as link text"

printf '%s\n' "${rows[@]}" >"$work/lf.in"
expect_rows line ''
run "$work/lf.in"
expect 1 "the table as lines ending in LF"
{
    printf '%s\r\n' "${rows[@]:0:${#rows[@]}-1}"
    printf '%s' "${rows[-1]}"
} >"$work/crlf.in"
expect_rows line LINK-TEXT
run "$work/crlf.in" --placeholder
expect 1 "the table as lines ending in CR LF, the last without, the placeholder as link text"

# Longer than the address field holds, and than any buffer a program would read in one go; a
# line end cut off after its CR.
long_local=$(printf 'x%.0s' $(seq 100000))
printf '%s@example.org\r' "$long_local" >"$work/long.in"
x_refs=$(printf '&#120;%.0s' $(seq 100000))
encoded="$x_refs$(references '@example.org')"
printf '<A HREF="%s%s">%s</A>\n' "$(references mailto:)" "$encoded" "$encoded" >"$work/expected.out"
: >"$work/expected.err"
run "$work/long.in"
expect 0 "an address of 100,000 characters and more, the CR of its line end last"

# A lone '-' is an address like any other operand, not an option and not standard input.
printf 'quendrel-encode: argument 1: %s\n' "$incomplete" >"$work/expected.err"
: >"$work/expected.out"
run /dev/null -
expect 1 "a lone '-' is an address, refused as incomplete"

# Of CR CR LF only the last CR belongs to the line end; the other is in the address.
printf 'kim@example.org\r\r\nkim@example.org\r\n' >"$work/crcrlf.in"
printf 'quendrel-encode: line 1: %s\n' "$bad_chars" >"$work/expected.err"
printf '%s\n' "$(anchor kim@example.org)" >"$work/expected.out"
run "$work/crcrlf.in"
expect 1 "CR CR LF: the address keeps one CR and is refused"
: >"$work/expected.err"

# An option after an address is still an option.
printf '%s\n' "$(anchor kim@example.org LINK-TEXT)" >"$work/expected.out"
run /dev/null kim@example.org --placeholder
expect 0 "--placeholder after the address"

# Someone typing addresses gets each anchor as soon as its line is read.
mkfifo "$work/typed"
"${encoder[@]}" <"$work/typed" >"$work/out" 2>"$work/err" &
typing=$!
session_track "$typing"
exec 3<>"$work/typed"
echo kim@example.org >&3
printf '%s\n' "$(anchor kim@example.org)" >"$work/expected.out"
: >"$work/expected.err"
wait_for cmp -s "$work/expected.out" "$work/out" || fail "a typed line: no anchor while the input stays open"
exec 3>&-
status=0
wait "$typing" || status=$?
expect 0 "a typed line gets its anchor while the input stays open"

printf 'quendrel-encode (Quendrel) %s\n' "$version" >"$work/expected.out"
run /dev/null --version
expect 0 "--version"

rm "$work/expected.out" "$work/expected.err"
run /dev/null --help
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "--help: status $status or a message"
head -n1 "$work/out" | grep -qxF 'Usage: quendrel-encode [--placeholder] [--] [ADDRESS...]' &&
    grep -q -- '--version' "$work/out" || fail "--help: no usage"
echo "encode: --help prints the usage"

# In the user's language, German or English, and fit for an 80-column terminal in either. A
# runner, such as wine, brings its own locale: encode_zip.sh asks the Windows program.
locales=(LANG=de_DE.UTF-8 LC_MESSAGES=de_AT.UTF-8 LANG=fr_FR.UTF-8)
[ ${#encoder[@]} -eq 1 ] || locales=()
for locale in "${locales[@]}"; do
    case $locale in *=de*) usage='Aufruf: quendrel-encode [--placeholder] [--] [ADRESSE...]' ;;
                    *) usage='Usage: quendrel-encode [--placeholder] [--] [ADDRESS...]' ;; esac
    status=0
    env -u LANGUAGE -u LANG -u LC_MESSAGES LC_ALL= "$locale" "${encoder[@]}" --help </dev/null >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] && [ "$(head -n1 "$work/out")" = "$usage" ] ||
        fail "--help with $locale: status $status, usage '$(head -n1 "$work/out")'"
    widest=$(tr -d '\r' <"$work/out" | LC_ALL=C.UTF-8 wc -L)
    [ "$widest" -lt 80 ] || fail "--help with $locale has a line of $widest columns"
done
[ ${#locales[@]} -eq 0 ] ||
    echo "encode: --help speaks German in a German locale, English otherwise, in 79 columns"

# Refused before anything is written, also where an address comes first.
run /dev/null kim@example.org --frobnicate
[ "$status" -eq 2 ] && [ ! -s "$work/out" ] || fail "--frobnicate: status $status or output"
grep -qF "'--frobnicate'" "$work/err" && grep -q '^Usage: quendrel-encode ' "$work/err" ||
    fail "--frobnicate: the message names no option or no usage"
echo "encode: an unknown option is refused with the usage and status 2"

# Ends in trouble with the one line that says why: the addresses after the failure, a refused
# one last among them, are not looked at.
expect_trouble() {
    local what=$1 message=$2
    [ "$status" -eq 2 ] || fail "$what: status $status, not 2"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^quendrel-encode: $message" "$work/err" ||
        fail "$what: not the one line '$message'"
    echo "encode: $what: status 2 and '$(cat "$work/err")'"
}

# Far more than the program and a pipe hold, so that writing goes on after the failure.
many=()
for ((i = 0; i < 600; i++)); do many+=("kim$i@example.org"); done
for ((i = 0; i < 4; i++)); do printf '%s\n' "${many[@]}"; done >"$work/many.in"
echo >>"$work/many.in"

status=0
"${encoder[@]}" "${many[@]}" '' >/dev/full 2>"$work/err" || status=$?
expect_trouble "arguments to a full disk" "cannot write standard output"
status=0
"${encoder[@]}" <"$work/many.in" >/dev/full 2>"$work/err" || status=$?
expect_trouble "lines to a full disk" "cannot write standard output"
status=0
"${encoder[@]}" --help >/dev/full 2>"$work/err" || status=$?
expect_trouble "the usage to a full disk" "cannot write standard output"
echo 0 >"$work/status"
{ "${encoder[@]}" <"$work/many.in" 2>"$work/err" || echo $? >"$work/status"; } | head -c 1 >/dev/null
status=$(cat "$work/status")
expect_trouble "a pipe closed by its reader" "cannot write standard output"

run /
expect_trouble "a folder as standard input" "cannot read standard input"
