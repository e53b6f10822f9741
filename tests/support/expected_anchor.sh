# shellcheck shell=bash
# The anchor a test expects for an address, written out independently of the program.
# Sourced, not run: anchor ADDRESS [LINK-TEXT] prints it without a line break.

# Decimal character references of every character, written out here independently.
references() {
    local text=$1 out='' i
    for ((i = 0; i < ${#text}; i++)); do
        printf -v out '%s&#%d;' "$out" "'${text:i:1}"
    done
    printf '%s' "$out"
}

anchor() {
    local encoded
    encoded=$(references "$1")
    printf '<A HREF="%s%s">%s</A>' "$(references mailto:)" "$encoded" "${2:-$encoded}"
}
