#!/usr/bin/env bash
# nuget_package.sh <source folder> <build folder>
#
# Installs Qor, then makes the README's classic project, restores the NuGet package into it from the installed folder,
# builds it with xbuild and runs it from its output folder, with no search path for assemblies or libraries set.
source "$(dirname "$0")/checks.sh"
source_dir=$1
prefix=$PWD/prefix

cmake --install "$2" --prefix "$prefix" >/dev/null

mkdir hello
sample xml 1 >hello/packages.config
sample xml 2 >hello/Hello.csproj
sample csharp >hello/Hello.cs
cd hello
export HOME=$PWD
unset LD_LIBRARY_PATH MONO_PATH
run 0 nuget restore packages.config -PackagesDirectory packages -Source "$prefix/share/qor/nuget" -NonInteractive
run 0 xbuild /nologo Hello.csproj
run 0 mono bin/Hello.exe "$prefix/share/qor/" ../standin.json
shows 'Europe: 1362'
