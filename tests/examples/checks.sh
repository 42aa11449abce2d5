# What the scripts of this folder share. They run under examples/with-standin, in its temporary folder.
set -euo pipefail

fail() {
    printf 'FAILED: %s\n' "$*" >&2
    exit 1
}

# run <status> <command>...: leaves the command's standard output in $output.
run() {
    local status=0
    output=$("${@:2}") || status=$?
    ((status == $1)) || fail "${*:2} ended with $status, not $1, after: $output"
}

# shows <text>...
shows() {
    local text
    for text; do [[ $output == *"$text"* ]] || fail "no '$text' in: $output"; done
}

# sample <language> [n]: the README's nth block of code in that language, the first unless told, from $source_dir.
sample() {
    awk -v fence='```'"$1" -v wanted="${2:-1}" '/^```/ { inside = $0 == fence && ++seen == wanted; next } inside' \
        "$source_dir/README.md"
}
