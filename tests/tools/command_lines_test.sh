#!/usr/bin/env bash
# Every installed program answers --help and --version and refuses a bad command line.
# Usage: command_lines_test.sh BUILD_DIR
set -euo pipefail
build=$1
export QT_QPA_PLATFORM=offscreen
failed=0
# program path | exit status of a bad command line ("-": unknown arguments are ignored,
# as the control panel's start options are) | bad command line
while IFS='|' read -r program bad_status bad_args; do
  path="$build/$program"
  name=$(basename "$program")
  out=$("$path" --help 2>&1) || { echo "$name --help failed: $out"; failed=1; }
  grep -qi "usage" <<<"$out" || { echo "$name --help shows no usage"; failed=1; }
  out=$("$path" --version 2>&1) || { echo "$name --version failed: $out"; failed=1; }
  grep -qx "$name [0-9]*\.[0-9]*\.[0-9]*\.[0-9]*" <<<"$out" || { echo "$name --version: $out"; failed=1; }
  [ "$bad_status" != - ] || continue
  for args in "--no-such-option" "$bad_args"; do
    status=0
    # shellcheck disable=SC2086
    err=$("$path" $args 2>&1 >/dev/null) || status=$?
    [ "$status" = "$bad_status" ] || { echo "$name $args: status $status, not $bad_status"; failed=1; }
    [ -n "$err" ] || { echo "$name $args: no message"; failed=1; }
  done
done <<'TABLE'
cpl/vxtcpl|-|
applet/vxt-applet-host|2|a.so b.so
virtual-console/vxt-console|2|frobnicate
tools/vxtctl|2|set echo-reverb 1.5
tools/vxtreg|2|query
tools/vxt-skff|2|pack only-one.bmp
tools/vxt-skin-check|64|
tools/vxt-skin-gallery|2|a b
TABLE
exit $failed
