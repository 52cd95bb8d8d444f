#!/usr/bin/env bash
# Every C and C++ source of the tree is in the style of .clang-format.
# Usage: format_check.sh SOURCE_DIR [CLANG_FORMAT]
set -euo pipefail
src=$1
clang_format=${2:-clang-format}
cd "$src"
if [ -d .git ] || [ -f .git ]; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
fi
if ! report=$("$clang_format" --dry-run -Werror "${files[@]}" 2>&1); then
  grep -E '^[^ ]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  echo "run: clang-format -i on the files above"
  exit 1
fi
echo "${#files[@]} files formatted"
