#!/usr/bin/env bash
# Installs the packages with apt into a clean Debian root made with mmdebstrap from this
# machine's apt sources, as a user would on a fresh system, and follows getting-started
# there (clean_root_commands.sh). Slow (downloads a system): runs only with
# VXT_TEST_CLEAN_ROOT=1 (ctest -L clean_root), as root, with the mirrors and /dev/fuse;
# skipped (77) otherwise.
set -euo pipefail
build=$1
source_dir=$2
skip() { echo "skipped: $*"; exit 77; }
[ "${VXT_TEST_CLEAN_ROOT:-}" = 1 ] || skip "slow; set VXT_TEST_CLEAN_ROOT=1 to run it"
[ "$(id -u)" = 0 ] || skip "mmdebstrap's root mode needs root"
command -v mmdebstrap >/dev/null || skip "no mmdebstrap"
[ -c /dev/fuse ] || skip "no /dev/fuse for the virtual console"
. /etc/os-release
[ -n "${VERSION_CODENAME:-}" ] || skip "no release codename in /etc/os-release"
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sources+=("$file")
done
((${#sources[@]})) || skip "no apt sources configured"
timeout 20 apt-get -qq update >/dev/null 2>&1 || skip "the apt mirrors cannot be reached"

work=$(mktemp -d /tmp/vxt-clean-root-XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
mkdir "$work/debs" "$work/tests"
cp "$work"/out/*.deb "$work/debs/"
cp "$source_dir/clean_root_commands.sh" "$source_dir/guide_test.sh" "$work/tests/"

# The test's own tools come from the mirror too; the packages with apt, Recommends
# included, as "apt install ./…deb" does on a user's system (mmdebstrap's chroot leaves
# them out by default). The console's FUSE device is the host's.
mmdebstrap --mode=root --variant=apt --quiet \
  --include=xvfb,xdotool,imagemagick,gcc,libc6-dev,pkgconf \
  --customize-hook='mkdir -p "$1/tmp/vxt" && cp -r '"$work/debs $work/tests"' "$1/tmp/vxt/"' \
  --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o APT::Install-Recommends=true /tmp/vxt/debs/*.deb" >/dev/null' \
  --customize-hook='touch "$1/dev/fuse" && mount --bind /dev/fuse "$1/dev/fuse"' \
  --customize-hook='chroot "$1" /tmp/vxt/tests/clean_root_commands.sh /tmp/vxt/work; status=$?; umount "$1/dev/fuse"; exit $status' \
  "$VERSION_CODENAME" /dev/null "${sources[@]}" 2>&1 | tail -40
exit "${PIPESTATUS[0]}"
