#!/usr/bin/env bash
# installed.sh <source folder> <build folder>
#
# Installs Qor, moves it elsewhere, and builds and runs the C++ example and the README's samples against it.
source "$(dirname "$0")/checks.sh"
source_dir=$1
prefix=$PWD/prefix

cmake --install "$2" --prefix "$PWD/first" >/dev/null
mv first "$prefix"
library=$(find "$prefix" -name libqor.so.1)

run 0 nm --dynamic --defined-only --demangle "$library"
shows 'Vantrel::Qor::Corlen::GetView'
internal='(std|sql|dates|fmt|spdlog|rapidjson|Vantrel::Qor::(Utils|TM1API|Objects|Pylora|Cache))::'
! grep -E "^[0-9a-f]+ . ([a-z ]+ for )?$internal" <<<"$output" || fail "the library exports more than the host interface"

# build <source folder> <build folder>
build() {
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" --log-level=WARNING
    cmake --build "$2"
}

mkdir readme
sample cmake >readme/CMakeLists.txt
sample cpp >readme/hello.cpp
sample csharp >readme/Hello.cs

run 0 "$prefix/bin/qor-standin" < <(:)
shows 'http://127.0.0.1:'

build readme readme/build
run 0 readme/build/hello "$prefix/share/qor/" standin.json
shows 'Europe: 1362'

assembly_dir=$(dirname "$library")/qor
[[ -s $assembly_dir/Vantrel.Qor.xml ]] || fail "no documentation beside the assembly"
mcs -sdk:4.5 -warnaserror -r:"$assembly_dir/Vantrel.Qor.dll" readme/Hello.cs
MONO_PATH=$assembly_dir run 0 mono readme/Hello.exe "$prefix/share/qor/" standin.json
shows 'Europe: 1362'

build "$source_dir/examples" examples
run 0 examples/qor-demo
shows 'after:  500'
