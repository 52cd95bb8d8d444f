#!/usr/bin/env bash
# Really installs the Debian packages, follows getting-started with the installed
# programs, builds a client with pkg-config and runs dpkg-shlibdeps on it, then purges
# them. Only where the machine may be changed: as root with VXT_TEST_INSTALL_PACKAGES=1
# (CI sets it), and none of the packages installed before; otherwise skipped (77).
set -euo pipefail
build=$1
source_dir=$2
packages=(velmora-voxtrel velmora-voxtrel-console libvxtapi-dev libvxtapi1 velmora-voxtrel-common velmora-voxtrel-skins
          velmora-voxtrel-uinput)
if [ "${VXT_TEST_INSTALL_PACKAGES:-}" != 1 ] || [ "$(id -u)" != 0 ]; then
  echo "skipped: needs root and VXT_TEST_INSTALL_PACKAGES=1"
  exit 77
fi
for package in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
    echo "skipped: $package is installed already"
    exit 77
  fi
done
work=$(mktemp -d /tmp/vxt-system-XXXXXX)
purge() { dpkg --purge "${packages[@]}" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap purge EXIT
fail() { echo "$*"; exit 1; }
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
dpkg -i "$work"/out/*.deb >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "the packages do not install"; }
ldconfig -p | grep -q 'libvxtapi\.so\.1 ' || fail "the ldconfig trigger did not run"

mkdir "$work/guide"
"$source_dir/guide_test.sh" /usr/bin "$work/guide"

mkdir -p "$work/client/debian/karaoke-client/usr/bin"
touch "$work/client/debian/control"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror "$source_dir/client/main.c" $(pkg-config --cflags --libs vxtapi) \
  -o "$work/client/debian/karaoke-client/usr/bin/client"
"$work/client/debian/karaoke-client/usr/bin/client" | grep -q "library version 1\."
shlibs=$(cd "$work/client" && dpkg-shlibdeps -O debian/karaoke-client/usr/bin/client 2>&1) || true
grep -q 'libvxtapi1 (>= [0-9.]*)' <<<"$shlibs" || fail "dpkg-shlibdeps on a client: $shlibs"

dpkg --purge "${packages[@]}" >/dev/null
[ ! -e /etc/velmora ] || fail "the purge left /etc/velmora: $(ls -A /etc/velmora)"
[ ! -e /usr/bin/vxtcpl ] || fail "the purge left /usr/bin/vxtcpl"
echo "system installation ok"
