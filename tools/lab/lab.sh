#!/usr/bin/env bash
# The kernel lab: boots Debian's current kernel in qemu on this machine's own userland
# (its root read-only over virtio-9p under a tmpfs overlay) and runs one suite inside.
#
#   tools/lab/lab.sh run LABEL    the build tree's ctest tests labelled LABEL, in the guest
#   tools/lab/lab.sh exec CMD...  one command in the guest, from the repository's root
#   tools/lab/lab.sh check        whether the lab can run here (status 0, else 77 and why)
#
# Status: the suite's; 77 when the lab cannot run here (no qemu, no kernel package), with
# the reason on stderr; 70 when the guest ended without a result.
# Environment: VXT_LAB_BUILD (build tree, default build/), VXT_LAB_TIMEOUT (seconds, 900),
# VXT_LAB_ACCEL (tcg; kvm only where it is shown to work), VXT_LAB_CACHE.
set -euo pipefail
shopt -s inherit_errexit
repo=$(cd "$(dirname "$0")/../.." && pwd)
lab="$repo/tools/lab"
cache=${VXT_LAB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vxt-lab}
build=$(realpath -m "${VXT_LAB_BUILD:-$repo/build}")
accel=${VXT_LAB_ACCEL:-tcg}
timeout_s=${VXT_LAB_TIMEOUT:-900}
started=$(date +%s%N)

step() {  # step NAME: prints the time since the previous step
  local now
  now=$(date +%s%N)
  printf 'lab: %-34s %6.2f s\n' "$1" "$(((now - started) / 1000000))e-3" >&2
  started=$now
}
cannot_run() {
  echo "lab: cannot run: $*" >&2
  exit 77
}

# The kernel package that linux-image-amd64 currently depends on, and its version (the
# metapackage pins it exactly; apt-cache builds its cache anew on each call here, so one).
current_kernel() {
  apt-cache show --no-all-versions linux-image-amd64 2>/dev/null |
    sed -n 's/^Depends:.*\(linux-image-[^ ,]*\) (= \([^)]*\)).*/\1 \2/p' | grep . | head -1
}

# Unpacks the kernel package into the cache (once per version) and prints its folder.
fetch_kernel() {
  local package version dir deb
  if read -r package version < <(current_kernel); then
    dir="$cache/$package-$version"
  else
    dir=$(find "$cache" -maxdepth 1 -name 'linux-image-*' -type d 2>/dev/null | sort -V | tail -1)
    [ -n "$dir" ] || cannot_run "apt knows no linux-image-amd64 package and none is cached (run apt-get update)"
    echo "lab: apt knows no linux-image-amd64 package; using the cached $(basename "$dir")" >&2
  fi
  if [ ! -e "$dir/ready" ]; then
    rm -rf "$dir" "$dir.part"
    mkdir -p "$dir.part"
    (cd "$dir.part" && apt-get download -q "$package=$version" >/dev/null 2>&1) ||
      cannot_run "apt-get download $package=$version failed"
    deb=$(echo "$dir.part"/*.deb)
    dpkg-deb -x "$deb" "$dir.part/root" && rm -f "$deb"
    depmod -b "$dir.part/root" "$(ls "$dir.part/root/lib/modules")"
    touch "$dir.part/ready"
    mv "$dir.part" "$dir"
    find "$cache" -maxdepth 1 -name 'linux-image-*' -type d ! -path "$dir" -exec rm -rf {} +
  fi
  echo "$dir"
}

# The modules the initramfs loads to reach the host's root, each after what it needs.
boot_modules() {
  local root=$1 kver=$2 module
  for module in virtio_pci 9pnet_virtio 9p overlay; do
    modprobe -d "$root" -S "$kver" --show-depends "$module" | awk '$1 == "insmod" {print $2}'
  done | awk '!seen[$0]++' | sed "s|^$root/lib/modules/$kver/||"
}

# A busybox initramfs (cached per kernel and init script).
make_initramfs() {
  local kdir=$1 kver=$2 image stamp staging
  image="$kdir/initramfs.cpio.gz"
  stamp=$(cat "$lab/initramfs-init" /bin/busybox | sha256sum | cut -c1-16)
  if [ "$(cat "$kdir/initramfs.stamp" 2>/dev/null)" != "$stamp" ]; then
    staging=$(mktemp -d)
    mkdir -p "$staging"/{bin,dev,proc,sys,mnt,modules}
    cp /bin/busybox "$staging/bin/busybox"
    cp "$lab/initramfs-init" "$staging/init"
    boot_modules "$kdir/root" "$kver" >"$staging/modules/order"
    while read -r module; do cp "$kdir/root/lib/modules/$kver/$module" "$staging/modules/"; done <"$staging/modules/order"
    sed -i 's|.*/||' "$staging/modules/order"
    (cd "$staging" && find . | /bin/busybox cpio -o -H newc 2>/dev/null | gzip -1) >"$image.part"
    mv "$image.part" "$image"
    rm -rf "$staging"
    echo "$stamp" >"$kdir/initramfs.stamp"
  fi
  echo "$image"
}

usage() {
  echo "usage:" >&2
  sed -n '5,7p' "$0" | sed 's/^#//' >&2
  exit 2
}

[ $# -ge 1 ] || usage
mode=$1
shift
case $mode in
  run)
    [ $# -eq 1 ] || usage
    [ -f "$build/CTestTestfile.cmake" ] || { echo "lab: no build tree at $build (tools/setup.sh first)" >&2; exit 2; }
    ;;
  exec) [ $# -ge 1 ] || usage ;;
  check) ;;
  *) usage ;;
esac

command -v qemu-system-x86_64 >/dev/null || cannot_run "qemu-system-x86_64 is not installed (package qemu-system-x86)"
[ -x /bin/busybox ] || cannot_run "/bin/busybox is not installed (package busybox-static)"
command -v systemd-udevd >/dev/null || [ -x /lib/systemd/systemd-udevd ] || cannot_run "systemd-udevd is not installed (package udev)"
command -v apt-get >/dev/null || cannot_run "apt-get is not here: the kernel comes from Debian's packages"
[ "$accel" != kvm ] || [ -w /dev/kvm ] || cannot_run "VXT_LAB_ACCEL=kvm but /dev/kvm is not usable"
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9  # one lab at a time fills the cache
kdir=$(fetch_kernel)
kver=$(ls "$kdir/root/lib/modules")
step "kernel $kver"
initrd=$(make_initramfs "$kdir" "$kver")
step "initramfs"
flock -u 9
[ "$mode" != check ] || exit 0

job=$(mktemp -d "${TMPDIR:-/tmp}/vxt-lab.XXXXXX")
trap 'rm -rf "$job"' EXIT
case $mode in
  run)
    printf '%s\0' ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 300 -L "^$1\$" >"$job/command"
    ;;
  exec) printf '%s\0' "$@" >"$job/command" ;;
esac
cat >"$job/env" <<ENV
VXT_LAB_REPO=$repo
VXT_LAB_BUILD=$build
VXT_LAB_MODULES=$kdir/root/lib/modules/$kver
VXT_LAB_KERNEL=$kver
ENV

cpu=(-cpu max)
[ "$accel" != kvm ] || cpu=(-cpu host)
set +e
timeout --foreground "$timeout_s" qemu-system-x86_64 \
  -accel "$accel"$([ "$accel" = tcg ] && echo ,thread=multi) "${cpu[@]}" -smp 2 -m 1G \
  -nographic -no-reboot -nodefaults -serial stdio -monitor none \
  -fw_cfg name=etc/sercon-port,string=0 \
  -kernel "$kdir/root/boot/vmlinuz-$kver" -initrd "$initrd" \
  -append "console=ttyS0 quiet loglevel=3 panic=-1 lab.init=$lab/guest-init.sh" \
  -fsdev local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap \
  -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot \
  -fsdev local,id=job,path="$job",security_model=none,multidevs=remap \
  -device virtio-9p-pci,fsdev=job,mount_tag=job 2> >(grep -v 'fw_cfg item names should be prefixed' >&2)
qemu_status=$?
set -e
step "guest (boot, suite, power-off)"
if [ $qemu_status -eq 124 ]; then
  echo "lab: the guest did not finish within ${timeout_s} s" >&2
  exit 70
fi
if [ ! -s "$job/status" ]; then
  echo "lab: the guest ended without a result (qemu status $qemu_status)" >&2
  exit 70
fi
exit "$(cat "$job/status")"
