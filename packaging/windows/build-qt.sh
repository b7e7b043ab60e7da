#!/usr/bin/env bash
# Cross-builds the Qt that the Windows build of Peilomat links: qtbase 6.4.2 from Debian's source
# package, for x86-64 Windows with Debian's MinGW-w64, with Debian's own Qt as the host Qt (moc,
# rcc, uic). Only what the program uses: Core, Gui, Widgets, Network, PrintSupport (the plot
# library prints through it), the windows platform plugin and the Windows styles.
#
#   packaging/windows/build-qt.sh          builds into $PEILOMAT_QT_MINGW unless it holds a Qt
#                                          made by this very recipe
#
# PEILOMAT_QT_MINGW   where the Qt goes (default ~/.cache/peilomat/qt6-mingw, about 90 MB)
# PEILOMAT_QT_WORK    source and build folder while building (default $PEILOMAT_QT_MINGW-work,
#                     about 1.3 GB, removed after a good build unless PEILOMAT_QT_KEEP_WORK=1);
#                     a build stopped halfway goes on from there at the next run
# PEILOMAT_JOBS       parallel compile jobs (default: the number of cores)
#
# Nothing comes from anywhere but Debian's archive. The first build takes about half an hour on
# two cores; a Qt already built by the same recipe is reused at once.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix="${PEILOMAT_QT_MINGW:-$HOME/.cache/peilomat/qt6-mingw}"
work="${PEILOMAT_QT_WORK:-$prefix-work}"
qt_version=6.4.2

# What Qt is made of. Only these, the toolchain file and the tablet header shims make up the
# recipe: a change to any of them builds Qt again, anything else (comments, paths) reuses it.
off=(sql testlib dbus concurrent xml openssl icu jpeg vulkan)
system=(zlib png jpeg freetype harfbuzz pcre2 doubleconversion)
options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
         -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
         -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON -DFEATURE_direct2d=ON
         -DFEATURE_printsupport=ON -DFEATURE_network=ON -DFEATURE_widgets=ON)
for f in "${off[@]}"; do options+=("-DFEATURE_$f=OFF"); done
for f in "${system[@]}"; do options+=("-DFEATURE_system_$f=OFF"); done
recipe="$( (echo "$qt_version ${options[*]}"
            cat "$here/mingw-w64-x86_64.cmake" "$here"/wintab/*.h) | sha256sum | cut -c1-16)"
if [ -f "$prefix/peilomat-recipe" ] && [ "$(cat "$prefix/peilomat-recipe")" = "$recipe" ]; then
    echo "build-qt: reusing the Qt $qt_version for Windows in $prefix"
    exit 0
fi

source "$here/packages.sh"
peilomat_windows_packages

# apt-get source needs a deb-src entry; Debian 12's images come without one.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "build-qt: adding Debian's source archive to apt"
    cat >/etc/apt/sources.list.d/peilomat-deb-src.sources <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt-get update -qq
fi

# A separate compiler cache keeps a rebuild after a recipe change short without crowding out the
# project's own cache.
export CCACHE_DIR="${PEILOMAT_QT_CCACHE:-$HOME/.cache/peilomat/ccache-qt6-mingw}"
export CCACHE_MAXSIZE=2G
export CCACHE_BASEDIR="$work"

# A build of the same recipe that was stopped (the machine restarted, the session ended) goes on
# where it stopped; anything else starts from Debian's source again.
start=$SECONDS
if [ -f "$work/build/build.ninja" ] && [ "$(cat "$work/recipe" 2>/dev/null)" = "$recipe" ]; then
    echo "build-qt: going on with the Qt $qt_version build in $work"
else
    echo "build-qt: building Qt $qt_version for Windows into $prefix (work folder $work)"
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get source --download-only "qt6-base=$qt_version+dfsg-10" >/dev/null 2>&1 ||
        apt-get source --download-only qt6-base >/dev/null)
    dsc="$(ls "$work"/qt6-base_"$qt_version"+dfsg-*.dsc | head -n1)"
    (cd "$work" && dpkg-source --no-check -x "$dsc" src >/dev/null 2>&1)
    src="$work/src"

    # The dfsg tarball lacks src/3rdparty/wintab; the platform plugin takes its headers from there.
    mkdir -p "$src/src/3rdparty/wintab/wine"
    cp /usr/include/wine/wine/windows/wintab.h /usr/include/wine/wine/windows/pktdef.h \
        "$src/src/3rdparty/wintab/wine/"
    cp "$here"/wintab/*.h "$src/src/3rdparty/wintab/"

    cmake -G Ninja -S "$src" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_USE_CCACHE="$(command -v ccache >/dev/null && echo ON || echo OFF)" \
        "${options[@]}" >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log"; exit 1; }
    echo "$recipe" >"$work/recipe"
    echo "build-qt: configured in $((SECONDS - start)) s"
fi

jobs="${PEILOMAT_JOBS:-$(nproc)}"
cmake --build "$work/build" -j "$jobs" >>"$work/build.log" ||
    { tail -n 40 "$work/build.log"; exit 1; }
rm -rf "$prefix"
cmake --install "$work/build" >/dev/null
echo "$recipe" >"$prefix/peilomat-recipe"
echo "build-qt: built and installed in $((SECONDS - start)) s, $(du -sh "$prefix" | cut -f1) in $prefix"
if [ "${PEILOMAT_QT_KEEP_WORK:-0}" != 1 ]; then
    rm -rf "$work"
fi
