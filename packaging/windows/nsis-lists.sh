#!/usr/bin/env bash
# Writes the installer's two file lists from an installed program folder, so that the installer
# holds exactly what `cmake --install` put there and the uninstaller removes exactly that:
#
#   nsis-lists.sh <program folder> <output folder>
#
# <output folder>/install-files.nsh    SetOutPath and File lines, one folder after the other
# <output folder>/uninstall-files.nsh  Delete lines, then RMDir for each subfolder, deepest first
#                                      (RMDir without /r: a folder that holds anything else stays)
set -euo pipefail
stage="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
install="$out/install-files.nsh"
uninstall="$out/uninstall-files.nsh"
echo "; Written by nsis-lists.sh from $stage" >"$install"
echo "; Written by nsis-lists.sh from $stage" >"$uninstall"

win() { # a path below the program folder as Windows writes it
    local p="${1#./}"
    [ "$p" = "." ] && p=""
    printf '%s' "\$INSTDIR${p:+\\${p//\//\\}}"
}

while IFS= read -r dir; do
    files="$(cd "$stage/$dir" && find . -maxdepth 1 -type f | LC_ALL=C sort)"
    [ -z "$files" ] && continue
    echo "SetOutPath \"$(win "$dir")\"" >>"$install"
    while IFS= read -r f; do
        f="${f#./}"
        echo "File \"$stage/${dir#./}${dir:+/}$f\"" | sed 's#//*#/#g; s#/\./#/#g' >>"$install"
        rel="${dir#./}"
        [ "$rel" = "." ] && rel=""
        echo "Delete \"$(win "${rel:+$rel/}$f")\"" >>"$uninstall"
    done <<<"$files"
done < <(cd "$stage" && find . -type d | LC_ALL=C sort)

# Subfolders, deepest first.
(cd "$stage" && find . -mindepth 1 -type d | awk -F/ '{print NF "\t" $0}' | LC_ALL=C sort -rn | cut -f2-) |
    while IFS= read -r dir; do
        echo "RMDir \"$(win "$dir")\"" >>"$uninstall"
    done
