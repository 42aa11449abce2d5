#!/usr/bin/env bash
# one_build.sh <source folder>
#
# Configures the demo's preset and then the release preset, as `./run demo` and `./run test` do, in a copy of the source
# folder made of links, and checks that both build the demo into one tree with the same commands, so that the tests
# rebuild nothing of what the demo built.
source "$(dirname "$0")/checks.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

for entry in "$1"/*; do
    [[ $entry == */build ]] || ln -s "$entry" "$folder/"
done
tree=$folder/build/release

commands() {
    run 0 cmake -S "$folder" --preset "$1" --log-level=WARNING
    [[ -f $tree/build.ninja ]] || fail "the $1 preset does not build into build/release"
    ninja -C "$tree" -t commands qor-demo qor-standin
}

demo=$(commands demo)
tests=$(commands release)
[[ $demo == "$tests" ]] || fail "the tests build the demo otherwise: $(diff <(echo "$demo") <(echo "$tests") | head -n 5)"
