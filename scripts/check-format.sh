#!/usr/bin/env bash
# Fails, naming each file, when a C++ source of ours differs from what
# clang-format makes of it with the committed .clang-format. Sources taken from
# other projects (third_party/) keep their own style.
#
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    reformat the files in place
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# Outside a git checkout there is no list of our files: nothing to check.
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
formatter="${CLANG_FORMAT:-clang-format}"
fix=0
[ "${1:-}" = "--fix" ] && fix=1
bad=()
while IFS= read -r -d '' file; do
    if ((fix)); then
        "$formatter" -i "$file"
    elif ! "$formatter" "$file" | cmp -s - "$file"; then
        bad+=("$file")
    fi
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' ':!third_party/**')
if ((${#bad[@]})); then
    echo "Nicht nach .clang-format formatiert (scripts/check-format.sh --fix formatiert sie):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "clang-format: all sources formatted"
