#!/usr/bin/env bash
# Runs the hidraw probe against the console and prints its transcript: the probe's
# "key: value" lines, with its requests ("? WORDS") carried out by the virtual console
# (vxt-console, in either of its forms) and answered.
#
# usage: drive_probe.sh PROBE CONSOLE ROOT SYSROOT DEVROOT
#   CONSOLE, ROOT: the vxt-console program and its root; SYSROOT, DEVROOT: where the probe
#   looks for sys/ and dev/ ("" for the system's own).
set -euo pipefail
probe=$1 console=$2 root=$3 sysroot=$4 devroot=$5
vendor=${VXT_VENDOR_HEX:?} product=${VXT_PRODUCT_HEX:?}

device() { "$console" --root "$root" "$@" >/dev/null; }

# What the device got last, as the console's state shows it.
last_output() {
  "$console" --root "$root" state --json | sed -n 's/.*"lastOutputReport": *"\([^"]*\)".*/\1/p'
}

carry_out() {
  local verb=$1
  shift
  case $verb in
    report) device report "$@" ;;
    reports) for ((i = 0; i < $1; i++)); do device report 00 80 08 "$(printf '%02x' "$i")"; done ;;
    output) last_output; return ;;
    unplug) device unplug ;;
    *) echo "drive_probe: the probe asked for '$verb'" >&2; exit 1 ;;
  esac
  echo ok
}

coproc PROBE { exec "$probe" "$sysroot" "$devroot" "$vendor" "$product"; }
probe_pid=$PROBE_PID
# Bash closes the coprocess's descriptors and unsets PROBE once it has ended, which may be
# before its last lines are read: the loop reads from copies of its own.
exec {from_probe}<&"${PROBE[0]}" {to_probe}>&"${PROBE[1]}"
while IFS= read -r line <&"$from_probe"; do
  if [[ $line == "? "* ]]; then
    read -r -a words <<<"${line#? }"
    carry_out "${words[@]}" >&"$to_probe"
  else
    printf '%s\n' "$line"
  fi
done
wait "$probe_pid"
