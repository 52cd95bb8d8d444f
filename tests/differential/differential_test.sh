#!/usr/bin/env bash
# The differential test of the console's hidraw node: the same plain client (hidraw_probe)
# against the virtual console's FUSE node and against the kernel's usbhid node, every answer
# the same or allowed, with its reason, by the architecture notes.
#
#   differential_test.sh host PROBE CONSOLE RECORDED NOTES
#       the FUSE node on this machine against the usbhid transcript recorded in the lab
#   differential_test.sh lab PROBE CONSOLE RECORDED NOTES
#       in the lab's guest: the kernel's node (vxt-console as a USB gadget) against the
#       recorded transcript, which must still be what the kernel says, and the FUSE node
#       there against the kernel's node
#   differential_test.sh record PROBE CONSOLE RECORDED NOTES
#       in the lab's guest: prints the kernel's transcript, each line after "transcript| ";
#       the recording is made anew with
#       tools/lab/lab.sh exec env VXT_VENDOR_HEX=1d5a VXT_PRODUCT_HEX=4b01 \
#         tests/differential/differential_test.sh record build/tests/vxt_hidraw_probe \
#         build/virtual-console/vxt-console - - | sed -n 's/^transcript| //p' | tr -d '\r'
#
# Status 77 (skipped) with the reason where the test cannot run here.
set -euo pipefail
mode=$1 probe=$2 console=$3 recorded=$4 notes=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
roots=()
cleanup() {
  for root in "${roots[@]}"; do "$console" --root "$root" stop >/dev/null 2>&1 || true; done
  rm -rf "$work"
}
trap cleanup EXIT
skip() {
  echo "skipped: $*"
  exit 77
}

# transcript FORM OUT: starts the console in FORM (fuse or usb), runs the probe, stops it.
transcript() {
  local form=$1 out=$2 root="$work/$1-root"
  roots+=("$root")
  local start=(start) sysroot=$root
  [ "$form" = usb ] && start=(start --usb) sysroot=""
  "$console" --root "$root" "${start[@]}" >/dev/null
  "$here/drive_probe.sh" "$probe" "$console" "$root" "$sysroot" "$sysroot" >"$out" || {
    echo "the probe failed on the $form node:"
    cat "$out"
    exit 1
  }
  "$console" --root "$root" stop >/dev/null
}

compare() {  # compare EXPECTED ACTUAL WHAT
  if "$here/compare_transcripts.sh" "$1" "$2" "$notes"; then
    echo "agree: $3"
  else
    echo "FAILED: $3"
    status=1
  fi
}

status=0
case $mode in
  host)
    [ -c /dev/fuse ] || skip "no /dev/fuse: the virtual console cannot serve its node"
    transcript fuse "$work/fuse.transcript"
    compare "$recorded" "$work/fuse.transcript" "the FUSE node and the kernel's usbhid node (recorded)"
    ;;
  lab | record)
    [ -n "$(ls -A /sys/class/udc 2>/dev/null)" ] ||
      skip "no USB device controller for the console's USB form (the kernel lab has one: tools/lab/lab.sh run lab)"
    "$console" --help | grep -q -- '--usb' || skip "this vxt-console has no USB form"
    transcript usb "$work/usbhid.transcript"
    if [ "$mode" = record ]; then
      sed 's/^/transcript| /' "$work/usbhid.transcript"
      exit 0
    fi
    compare "$recorded" "$work/usbhid.transcript" "the recorded transcript and the kernel's usbhid node now"
    modprobe fuse 2>/dev/null || true
    if [ -c /dev/fuse ]; then
      transcript fuse "$work/fuse.transcript"
      compare "$work/usbhid.transcript" "$work/fuse.transcript" "the FUSE node and the kernel's usbhid node"
    else
      echo "no /dev/fuse in the guest: the FUSE node was compared on the host only"
    fi
    [ $status = 0 ] || { echo "the kernel's transcript:"; cat "$work/usbhid.transcript"; }
    ;;
  *)
    echo "usage: differential_test.sh host|lab|record PROBE CONSOLE RECORDED NOTES" >&2
    exit 2
    ;;
esac
exit $status
