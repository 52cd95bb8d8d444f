#!/usr/bin/env bash
# Compares two transcripts of the hidraw probe key by key. A key whose answers differ
# fails the comparison unless the architecture notes list it, with its reason, under
# "What the differential test allows" (a list item that starts with the key in backticks).
#
# usage: compare_transcripts.sh EXPECTED ACTUAL NOTES
set -euo pipefail
expected=$1 actual=$2 notes=$3

# The keys the notes allow to differ, one per line: the words in backticks that open each
# item of that list, up to the colon after them.
allowed() {
  awk '/What the differential test allows/ { inside = 1; next }
       inside && /^- / { exit }
       inside && /^  - `/ { keys = 1 }
       inside && keys {
         line = $0
         end = index(line, "`: ")
         if (end) { line = substr(line, 1, end); keys = 0 }
         while (match(line, /`[^`]*`/)) { print substr(line, RSTART + 1, RLENGTH - 2); line = substr(line, RSTART + RLENGTH) }
       }' "$notes"
}

# Every key with all its answers joined, in the order of the transcript.
answers() { awk -F': ' '{ key = $1; sub(/^[^:]*: ?/, "")
                          if (key in a) a[key] = a[key] " | " $0; else { a[key] = $0; order[++n] = key } }
                        END { for (i = 1; i <= n; ++i) print order[i] "\t" a[order[i]] }' "$1"; }

declare -A want got skip reported
while IFS= read -r key; do skip[$key]=1; done <<<"$(allowed)"
while IFS=$'\t' read -r key value; do [ -n "$key" ] && want[$key]=$value; done <<<"$(answers "$expected")"
while IFS=$'\t' read -r key value; do [ -n "$key" ] && got[$key]=$value; done <<<"$(answers "$actual")"

status=0
for key in "${!want[@]}" "${!got[@]}"; do
  [ "${want[$key]-<none>}" == "${got[$key]-<none>}" ] && continue
  [ -n "${skip[$key]-}" ] && continue
  [ -n "${reported[$key]-}" ] && continue
  reported[$key]=1
  printf 'differs: %s\n  %s: %s\n  %s: %s\n' "$key" "$expected" "${want[$key]-<none>}" "$actual" "${got[$key]-<none>}"
  status=1
done
[ "${#want[@]}" -gt 0 ] || { echo "compare_transcripts: $expected is empty"; status=1; }
exit $status
