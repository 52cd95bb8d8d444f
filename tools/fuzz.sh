#!/usr/bin/env bash
# Builds every libFuzzer target (clang, build-fuzz) and runs each for SECONDS on a copy of
# its seed corpus. New inputs stay in a temporary folder, merged to a minimal set per
# target, never in the repository. Fails on any crash, leak, timeout or memory blow-up.
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET]   (default 10)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/fuzz.sh [SECONDS_PER_TARGET]" >&2; exit 2; }
build="$here/build-fuzz"

# CMake takes the compiler from CC/CXX on the first configure of the build folder.
CC=clang CXX=clang++ "$here/tools/setup.sh" "$build" -DVXT_FUZZ=ON -DVXT_BUILD_TESTS=OFF -DVXT_BUILD_BENCH=OFF

mapfile -t targets < <(sed -n 's/^vxt_add_fuzzer(\([A-Za-z0-9_]*\) .*/\1/p' "$here/fuzz/CMakeLists.txt")
((${#targets[@]})) || { echo "fuzz: no targets in fuzz/CMakeLists.txt" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vxt-fuzz.XXXXXX")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# A figure of libFuzzer's final statistics (-print_final_stats=1) in a log.
final_stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -n 1; }

failed=()
for target in "${targets[@]}"; do
  seeds="$here/fuzz/corpus/$target"
  [ -d "$seeds" ] || seeds="$here/fuzz/corpus/${target%_fuzz}"
  dir="$work/$target"
  mkdir -p "$dir/corpus" "$dir/merged"
  if [ -d "$seeds" ]; then cp -R "$seeds/." "$dir/corpus/"; fi
  log="$dir/fuzz.log"
  start=$(date +%s%N)
  status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/" "$dir/corpus" >"$log" 2>&1 || status=$?
  tenths=$(( ($(date +%s%N) - start) / 100000000 ))
  elapsed="$((tenths / 10)).$((tenths % 10))"
  if ((status != 0)); then
    failed+=("$target")
    printf 'fuzz: %-28s FAILED (exit %d after %s s); log %s, inputs:\n' "$target" "$status" "$elapsed" "$log"
    ls "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-* 2>/dev/null | sed 's/^/  /' || true
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 | sed 's/^/  /' || true
    continue
  fi
  "$build/fuzz/$target" -merge=1 -timeout=5 -rss_limit_mb=2048 "$dir/merged" "$dir/corpus" >"$dir/merge.log" 2>&1 ||
    { failed+=("$target"); echo "fuzz: $target: merge failed, see $dir/merge.log"; continue; }
  rm -rf "$dir/corpus"
  printf 'fuzz: %-28s ok  executions %10s  exec/s %7s  time %5s s  new units %4s  peak rss %4s MB  corpus %d\n' \
    "$target" "$(final_stat number_of_executed_units "$log")" "$(final_stat average_exec_per_sec "$log")" "$elapsed" \
    "$(final_stat new_units_added "$log")" "$(final_stat peak_rss_mb "$log")" "$(ls "$dir/merged" | wc -l)"
done

if ((${#failed[@]})); then
  echo "fuzz: FAILED ${#failed[@]} of ${#targets[@]} targets (${failed[*]}); logs and inputs in $work"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets passed, ${seconds} s each; merged corpora in $work"
