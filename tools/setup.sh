#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and builds.
# Usage: tools/setup.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
shift || true

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev libasound2-dev libpulse-dev libudev-dev libevdev-dev xvfb x11-apps
          zlib1g-dev fonts-dejavu-core dpkg-dev clang libclang-rt-14-dev imagemagick xdotool)
packages+=(at-spi2-core python3-pyatspi orca)  # the accessibility tests: the AT-SPI registry, a real assistive client and a real screen reader
packages+=(libxcb1-dev openbox trayer x11-utils dbus-daemon libglib2.0-bin)  # window manager hints; the panel's tests: a window manager, a tray, xprop, a bus, gdbus
packages+=(lintian appstream)  # checks of the Debian packages and the AppStream metainfo
packages+=(mmdebstrap)  # the clean Debian root the packages are installed into (ctest -L clean_root)
packages+=(fuse3 libfuse3-dev)  # the virtual console's device nodes
packages+=(qt6-svg-dev clang-format)  # clang-format: the style check; the icons' PNG sizes are rendered from their SVG at build time
packages+=(libxkbcommon-dev xkb-data)  # the keys that type the shortcut letters in the system's keyboard layout
packages+=(librubberband-dev libsox-dev libfftw3-dev)  # the virtual console's sound: key change and voices, echo and reverb, spectra
packages+=(alsa-utils pulseaudio)  # amixer and aplay as outside clients of the console's card; the sound-server tests
packages+=(qemu-system-x86 busybox-static udev)  # the kernel lab (tools/lab): the virtual machine, its initramfs, udev in the guest
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Configured for /usr, the layout of the Debian package (cmake --install --prefix DIR installs elsewhere).
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr "$@" >/dev/null
# Only warnings and errors are printed, not every step.
cmake --build "$build" --parallel "$(nproc)" -- --quiet
