#!/usr/bin/env bash
# Every installed program answers --help and --version without a display and refuses a
# bad command line with its documented status; a batch run asks no one.
# Usage: command_lines_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/vxt-command-lines-XXXXXX)
trap 'rm -rf "$work"' EXIT
export VXT_DEVICE_ROOT="$work/no-console"
failed=0
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
# program path | exit status of a bad command line ("-": unknown arguments are ignored,
# as the control panel's start options are) | bad command lines, separated by ';'
while IFS='|' read -r program bad_status bad_lines; do
  path="$build/$program"
  name=$(basename "$program")
  out=$(headless "$path" --help 2>&1) || { echo "$name --help failed: $out"; failed=1; }
  grep -qi "usage" <<<"$out" || { echo "$name --help shows no usage"; failed=1; }
  out=$(headless "$path" --version 2>&1) || { echo "$name --version failed: $out"; failed=1; }
  grep -qx "$name [0-9]*\.[0-9]*\.[0-9]*\.[0-9]*" <<<"$out" || { echo "$name --version: $out"; failed=1; }
  [ "$bad_status" != - ] || continue
  IFS=';' read -r -a lines <<<"--no-such-option;$bad_lines"
  for args in "${lines[@]}"; do
    status=0
    # shellcheck disable=SC2086
    err=$(headless "$path" $args 2>&1 >/dev/null) || status=$?
    [ "$status" = "$bad_status" ] || { echo "$name $args: status $status, not $bad_status: $err"; failed=1; }
    [ -n "$err" ] || { echo "$name $args: no message"; failed=1; }
  done
done <<'TABLE'
cpl/vxtcpl|-|
applet/vxt-applet-host|2|a.so b.so
virtual-console/vxt-console|2|frobnicate;press no-such-button;press;press echo-up echo-up;write-delay abc;write-delay 60001;hold C;report 01 80;stop now
tools/vxtctl|2|set echo-reverb 1.5
tools/vxtreg|2|query
tools/vxt-skff|2|pack only-one.bmp
tools/vxt-skin-check|64|
tools/vxt-skin-gallery|2|a b;--screenshot
TABLE

err=$(headless "$build/virtual-console/vxt-console" press 2>&1) || true
grep -q "press takes one button" <<<"$err" || { echo "vxt-console press: $err"; failed=1; }
# A skin that does not load: the log on stderr and status 1, no dialog waiting for a click.
status=0
err=$(QT_QPA_PLATFORM=offscreen timeout 60 "$build/tools/vxt-skin-gallery" --screenshot "$work/shot.png" \
  "$work/no-such-skin" 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] || { echo "vxt-skin-gallery on a missing skin: status $status"; failed=1; }
grep -q "Script file not found" <<<"$err" || { echo "vxt-skin-gallery printed no parser log: $err"; failed=1; }
exit $failed
