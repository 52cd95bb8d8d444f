#!/bin/bash
# The lab's second stage, process 1 in the guest on the host's userland: the file
# systems, udev and the kernel's modules the suites use, then the job's command; its
# status goes back through the job folder and the guest powers off.
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb
set -a
. /run/lab/env
set +a

step() {  # step NAME: the guest's clock since the previous step
  local now
  read -r now _ </proc/uptime
  printf 'lab guest: %-26s %6.2f s (at %s s)\n' "$1" "$(echo "$now - ${last:-0}" | bc)" "$now"
  last=$now
}
power_off() {
  sync
  echo o >/proc/sysrq-trigger
  sleep 60
}
trap power_off EXIT
echo 1 >/proc/sys/kernel/sysrq

# /tmp stays the host's, under the overlay: a job may name files the host left there;
# /run is the guest's own (the first stage mounted it).
mkdir -p /dev/pts /dev/shm
mount -t devpts -o gid=5,mode=0620,ptmxmode=0666 devpts /dev/pts
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
mount -t configfs configfs /sys/kernel/config 2>/dev/null || { modprobe configfs && mount -t configfs configfs /sys/kernel/config; }
ip link set lo up 2>/dev/null
hostname vxt-lab
step "boot to userland"

# udev first, so that it sees the devices of the suites' modules arrive: a USB device
# controller for gadgets and their functions, uinput, uhid and a loopback sound card.
udevd=$(command -v systemd-udevd || echo /lib/systemd/systemd-udevd)
"$udevd" --daemon
# The loopback card has one substream per device, as a USB card has: one program at a time.
for module in dummy_hcd libcomposite usb_f_hid uinput uhid "snd_aloop pcm_substreams=1"; do
  # shellcheck disable=SC2086
  modprobe $module || echo "lab guest: modprobe $module failed"
done
udevadm settle --timeout=60 || echo "lab guest: udev did not settle"
step "udev and modules"

mapfile -d '' command </run/lab/command
cd "$VXT_LAB_REPO"
"${command[@]}"
echo $? >/run/lab/status
step "suite"
