#!/usr/bin/env bash
# Builds Peilomat for 64-bit Windows on this Debian machine, everything into build-windows/:
#
#   ./packaging/windows/build.sh
#
#   build-windows/Peilomat-<version>-Setup.exe     the installer (NSIS)
#   build-windows/Peilomat-<version>-portable.zip  the same program folder to unpack anywhere
#   build-windows/stage/Peilomat/                   that folder
#
# It installs the Debian packages it needs, builds the Qt for Windows once into
# $PEILOMAT_QT_MINGW (default ~/.cache/peilomat/qt6-mingw; see build-qt.sh) and reuses it after,
# builds the help pictures with a build of the tools for this machine, then the program, its
# help (Talvex.chm) and the installer. packaging/windows/smoke.sh tries the result under Wine.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${PEILOMAT_WINDOWS_BUILD:-$root/build-windows}"
export PEILOMAT_QT_MINGW="${PEILOMAT_QT_MINGW:-$HOME/.cache/peilomat/qt6-mingw}"
jobs="${PEILOMAT_JOBS:-$(nproc)}"

source "$here/packages.sh"
peilomat_windows_packages

step_start=$SECONDS
step() {
    echo "build.sh: $1 ($((SECONDS - step_start)) s)"
    step_start=$SECONDS
}

"$here/build-qt.sh"
step "Qt for Windows ready in $PEILOMAT_QT_MINGW"

# The help pictures are drawn by the program's own drawing code; the cross build cannot run its
# tools, so they are built for this machine; smoke.sh compares with the Linux program built here.
cmake -S "$root" -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out/host" -j "$jobs" --target instrument-render help-map Talvex
step "help picture tools (and the Linux program smoke.sh compares with) built for this machine"

cmake -S "$root" -B "$out/program" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$PEILOMAT_QT_MINGW" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DPEILOMAT_HOST_TOOLS_DIR="$out/host/tools" \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out/program" -j "$jobs"
step "Talvex.exe and Talvex.chm built"

stage="$out/stage/Peilomat"
rm -rf "$out/stage"
cmake --install "$out/program" --prefix "$stage" >/dev/null
step "program folder put together in $stage ($(du -sh "$stage" | cut -f1))"

version="$(sed -n 's/^project(Peilomat VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
setup="$out/Peilomat-$version-Setup.exe"
"$here/nsis-lists.sh" "$stage" "$out/nsis"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DLISTS="$out/nsis" \
    -DICON="$out/program/Talvex.ico" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
    -DOUTFILE="$setup" "$here/Peilomat.nsi"
step "installer $(basename "$setup") made ($(du -h "$setup" | cut -f1))"

zip="$out/Peilomat-$version-portable.zip"
rm -f "$zip"
(cd "$out/stage" && zip -qr -9 "$zip" Peilomat)
step "portable zip $(basename "$zip") made ($(du -h "$zip" | cut -f1))"
echo "build.sh: done: $setup"
