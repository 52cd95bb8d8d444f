#!/usr/bin/env bash
# Every C and C++ source of the tree is in the style of .clang-format, and one of more
# than 400 lines opens with an index of its sections, each of them marked in the file.
# Usage: format_check.sh SOURCE_DIR [CLANG_FORMAT]
set -euo pipefail
src=$1
clang_format=${2:-clang-format}
here=$(cd "$(dirname "$0")" && pwd)
cd "$src"
# shellcheck source=sources.sh
source "$here/sources.sh"
if ! report=$("$clang_format" --dry-run -Werror "${files[@]}" 2>&1); then
  grep -E '^[^ ]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  echo "run: clang-format -i on the files above"
  exit 1
fi
unindexed=0
for f in "${files[@]}"; do
  [ "$(wc -l <"$f")" -gt 400 ] || continue
  mapfile -t listed < <(head -n 30 "$f" | sed -n '/^\/\/ Index of this file:/,/^$/p' | grep '^// \[SECTION\]')
  if ((${#listed[@]} == 0)); then
    echo "no section index: $f"
    unindexed=1
    continue
  fi
  for section in "${listed[@]}"; do
    [ "$(grep -cxF -- "$section" "$f")" -ge 2 ] || { echo "$f: no marker for: $section"; unindexed=1; }
  done
done
((unindexed == 0)) || exit 1
echo "${#files[@]} files formatted"
