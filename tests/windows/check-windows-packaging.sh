#!/bin/sh
# The parts of the Windows build that can be judged without Windows, on every Linux build:
#
# check-windows-packaging.sh rc SOURCE_DIR VERSION
#   The version resource: every field Windows shows in the file's properties, the numeric
#   version and the icon Qt picks up; compiled with windres when it is installed.
# check-windows-packaging.sh chm SOURCE_DIR VERSION QHP
#   The HTML Help project written from the build's talvex.qhp (QHP) and HelpTopics.h: every numbered topic of the
#   program has its alias and map entry, its page is in the file list and exists, and the table
#   of contents is balanced.
# check-windows-packaging.sh nsis SOURCE_DIR
#   The installer: its file lists hold exactly an installed folder, the script installs nothing
#   beside them, and (when makensis is installed) it compiles against such a folder.
#
# Exit 77: the check needs a tool that is not installed (skipped).
set -u
what=$1 src=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/peilomat-windows.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
has_line() { grep -qxF -- "$2" "$1" || fail "$(basename "$1") lacks: $2"; }

case $what in
rc)
    version=$3
    commas=$(echo "$version" | tr . ,)
    cat >"$work/configure.cmake" <<EOF
set(PROJECT_VERSION $version)
string(REPLACE "." ";" parts "$version")
list(GET parts 0 PROJECT_VERSION_MAJOR)
list(GET parts 1 PROJECT_VERSION_MINOR)
list(GET parts 2 PROJECT_VERSION_PATCH)
list(GET parts 3 PROJECT_VERSION_TWEAK)
set(PEILOMAT_EXECUTABLE Talvex)
set(PEILOMAT_ICON_FILE "$work/Talvex.ico")
configure_file("$src/packaging/windows/Talvex.rc.in" "$work/Talvex.rc" @ONLY)
EOF
    cmake -P "$work/configure.cmake" || { echo "FAIL: configure Talvex.rc"; exit 1; }
    rc="$work/Talvex.rc"
    sed 's/^ *//' "$rc" >"$work/flat.rc"
    for line in "FILEVERSION $commas" "PRODUCTVERSION $commas" "FILETYPE VFT_APP" \
        'VALUE "CompanyName", "Quellbach"' 'VALUE "FileDescription", "Peilomat"' \
        'VALUE "ProductName", "Peilomat"' "VALUE \"FileVersion\", \"$version\"" \
        "VALUE \"ProductVersion\", \"$version\"" 'VALUE "InternalName", "Talvex.exe"' \
        'VALUE "OriginalFilename", "Talvex.exe"' "IDI_ICON1 ICON \"$work/Talvex.ico\""; do
        has_line "$work/flat.rc" "$line"
    done
    if grep -q '@' "$rc"; then fail "Talvex.rc keeps an unfilled @VARIABLE@"; fi
    # German, Unicode: the block name and the translation entry must agree.
    has_line "$work/flat.rc" 'BLOCK "040704B0"'
    has_line "$work/flat.rc" 'VALUE "Translation", 0x0407, 1200'
    if command -v x86_64-w64-mingw32-windres >/dev/null && command -v convert >/dev/null; then
        convert -size 16x16 xc:red "$work/Talvex.ico" &&
            x86_64-w64-mingw32-windres "$rc" -O coff -o "$work/Talvex.res.o" ||
            fail "windres does not compile Talvex.rc"
    fi
    ;;
chm)
    qhp=$4
    [ -f "$qhp" ] || { echo "FAIL: $qhp is missing (the help is built before the tests)"; exit 1; }
    cmake -DQHP="$qhp" -DTOPICS="$src/support/HelpTopics.h" -DOUT="$work" \
        -P "$src/help/chm-project.cmake" || { echo "FAIL: chm-project.cmake"; exit 1; }
    hhp="$work/Talvex.hhp"
    topics=$(sed -n 's/^ *{\([0-9][0-9]*\), "\([^"]*\)"}.*/\1 \2/p' "$src/support/HelpTopics.h")
    [ -n "$topics" ] || fail "no numbered topics read from HelpTopics.h"
    echo "$topics" | while read -r number page; do
        grep -qxF "IDH_$number=$page" "$hhp" || echo "FAIL: [ALIAS] lacks IDH_$number=$page"
        grep -qxF "#define IDH_$number $number" "$hhp" || echo "FAIL: [MAP] lacks IDH_$number"
        grep -qxF "$page" "$hhp" || echo "FAIL: [FILES] lacks $page"
        [ -f "$src/help/$page" ] || echo "FAIL: help/$page does not exist"
    done >"$work/topics.txt"
    if [ -s "$work/topics.txt" ]; then
        cat "$work/topics.txt"
        failures=$((failures + $(wc -l <"$work/topics.txt")))
    fi
    contents=$(sed -n 's/^Default topic=//p' "$hhp")
    [ -f "$src/help/$contents" ] || fail "default topic $contents does not exist"
    opened=$(grep -c '<UL>' "$work/Talvex.hhc")
    closed=$(grep -c '</UL>' "$work/Talvex.hhc")
    [ "$opened" = "$closed" ] || fail "Talvex.hhc opens $opened lists and closes $closed"
    # Everything the contents point at is compiled in.
    for ref in $(sed -n 's/.*name="Local" value="\([^"#]*\).*/\1/p' "$work/Talvex.hhc" | sort -u); do
        grep -qxF "$ref" "$hhp" || fail "Talvex.hhc points at $ref, which [FILES] lacks"
    done
    if grep -q '[^ -~]' "$work/Talvex.hhc" "$work/Talvex.hhk"; then
        fail "contents or index hold characters beyond ASCII (HTML Help reads them in the ANSI code page)"
    fi
    ;;
nsis)
    nsi="$src/packaging/windows/Peilomat.nsi"
    # Only the lists written from the installed folder install or remove program files.
    grep -nE '^[[:space:]]*File[[:space:]]' "$nsi" && fail "Peilomat.nsi installs files beside the lists"
    has_line_nsi() { grep -qF -- "$1" "$nsi" || fail "Peilomat.nsi lacks: $1"; }
    has_line_nsi '!include "${LISTS}\install-files.nsh"'
    has_line_nsi '!include "${LISTS}\uninstall-files.nsh"'
    stage="$work/stage/Peilomat"
    mkdir -p "$stage/platforms" "$stage/styles"
    for f in Talvex.exe Talvex.chm MP10.ssk LICENSE.txt Qt6Core.dll platforms/qwindows.dll \
        styles/qwindowsvistastyle.dll; do
        echo "$f" >"$stage/$f"
    done
    bash "$src/packaging/windows/nsis-lists.sh" "$stage" "$work/lists" || { echo "FAIL: nsis-lists.sh"; exit 1; }
    installs=$(sed -n 's/^File "\(.*\)"$/\1/p' "$work/lists/install-files.nsh" | sed "s#^$stage/##" | sort)
    removes=$(sed -n 's/^Delete "\$INSTDIR\\\(.*\)"$/\1/p' "$work/lists/uninstall-files.nsh" | tr '\\' / | sort)
    staged=$(cd "$stage" && find . -type f | sed 's#^\./##' | sort)
    [ "$installs" = "$staged" ] || fail "install list differs from the folder: $installs"
    [ "$removes" = "$staged" ] || fail "uninstall list differs from the folder: $removes"
    for d in platforms styles; do
        grep -qxF "RMDir \"\$INSTDIR\\$d\"" "$work/lists/uninstall-files.nsh" || fail "no RMDir for $d"
        grep -qxF "SetOutPath \"\$INSTDIR\\$d\"" "$work/lists/install-files.nsh" || fail "no SetOutPath for $d"
    done
    if command -v makensis >/dev/null && command -v convert >/dev/null; then
        convert -size 32x32 xc:blue "$work/Talvex.ico"
        makensis -V2 -DVERSION=1.2.3.4 -DSTAGE="$stage" -DLISTS="$work/lists" -DICON="$work/Talvex.ico" \
            -DSIZE_KB=10 -DOUTFILE="$work/Setup.exe" "$nsi" >"$work/makensis.txt" 2>&1 ||
            { cat "$work/makensis.txt"; fail "makensis does not compile Peilomat.nsi"; }
        [ -s "$work/Setup.exe" ] || fail "makensis made no installer"
    fi
    ;;
*)
    echo "unknown check $what"
    exit 2
    ;;
esac

if [ "$failures" -eq 0 ]; then echo "windows packaging: $what ok"; fi
exit $((failures > 0))
