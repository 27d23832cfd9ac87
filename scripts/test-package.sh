#!/usr/bin/env bash
# The installed package as another project sees it: installs a build tree, moves the installed tree
# elsewhere (everything in it finds the rest relative to itself), builds examples/ against it as a
# project of its own, runs the example headless on a movie, and builds a program with pkg-config.
# Usage: scripts/test-package.sh BUILD_DIR WORK_DIR MOVIE (run by CTest as package.example_from_install)
set -euo pipefail
build=$(realpath "$1")
work=$2
movie=$(realpath "$3")
source_dir=$(realpath "$(dirname "$0")/..")
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

cmake --install "$build" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/prefix"
prefix=$work/prefix
libdir=$(find "$prefix" -name libmirvane.so -printf '%h\n')

fail() {
  echo "test-package: $*" >&2
  exit 1
}

# Shared libraries with a SOVERSION and a RUNPATH of their own folder; the engines beside them.
readelf -d "$libdir/libmirvane.so" | grep -q 'SONAME.*libmirvane\.so\.[0-9]' || fail "libmirvane has no versioned SONAME"
readelf -d "$libdir/libmvwin.so" | grep -q 'RUNPATH.*\[\$ORIGIN\]' || fail "libmvwin has no RUNPATH \$ORIGIN"
readelf -d "$prefix/bin/mvplay" | grep -q 'RUNPATH.*\$ORIGIN/' || fail "mvplay has no RUNPATH relative to itself"
test -f "$libdir/mirvane/mvflash.ocx" || fail "the Flash control is not installed"
test -f "$libdir/mirvane/npswf32.dll" || fail "the plug-in library is not installed"
test -f "$prefix/include/mirvane/mirvane.h" || fail "the headers are not under include/mirvane"

# A project of its own, built against the moved tree.
cmake -S "$source_dir/examples" -B "$work/example" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" || { cat "$work/configure.log"; fail "configure failed"; }
cmake --build "$work/example" >"$work/build.log" || { cat "$work/build.log"; fail "build failed"; }

# It shows the movie in its own form: the movie plays on for a while, with a registry and drive of its
# own, so no control registered for the user takes part.
MV_HEADLESS=1 MV_REGISTRY_FILE="$work/registry.txt" MV_DRIVE_ROOT="$work/drive-c" \
  "$work/example/play_movie" "$movie" 1500 >"$work/run.out" 2>"$work/run.err" ||
  { cat "$work/run.out" "$work/run.err"; fail "the example failed"; }
grep -q '^Mirvane [0-9.]* (built against [0-9.]*)$' "$work/run.out" || { cat "$work/run.out"; fail "no version line"; }
read -r frame total < <(sed -n 's/^frame \([0-9]*\) of \([0-9]*\)$/\1 \2/p' "$work/run.out")
[ "${total:-0}" -gt 1 ] && [ "${frame:-0}" -gt 1 ] || { cat "$work/run.out" "$work/run.err"; fail "the movie did not play"; }

# pkg-config: a program built with its flags alone, against the moved tree.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion mirvane)" = "$(sed -n 's/^#define MIRVANE_VERSION "\(.*\)"$/\1/p' "$prefix/include/mirvane/mv_version.h")" ] ||
  fail "pkg-config and mv_version.h disagree"
cat >"$work/version.cpp" <<'CPP'
#include "mirvane.h"
#include <cstdio>
#include <cstring>
int main() {
    std::puts(MvLibraryVersion());
    return std::strcmp(MvLibraryVersion(), MIRVANE_VERSION) == 0 ? 0 : 1;
}
CPP
# shellcheck disable=SC2046
c++ -std=c++20 $(pkg-config --cflags mirvane) "$work/version.cpp" -o "$work/version" \
  -Wl,-rpath,"$libdir" $(pkg-config --libs mirvane) || fail "a program does not build with pkg-config's flags"
"$work/version" >/dev/null || fail "the program built with pkg-config does not run"
# The installed tree is a copy of the build's; only the logs stay.
rm -rf "$prefix" "$work/example"
echo "test-package: the installed package builds and plays"
