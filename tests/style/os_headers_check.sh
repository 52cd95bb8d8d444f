#!/usr/bin/env bash
# Only platform/ includes the operating system's headers: the system calls, the kernel's
# interfaces and the system libraries (ALSA, PulseAudio, udev, evdev, xkbcommon, FUSE, xcb, X11).
# The standard C and C++ headers, Qt and zlib are not the operating system.
# Usage: os_headers_check.sh SOURCE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"

# Where OS headers belong, each with its reason (docs/architecture.md, "Layering").
exceptions=(
  platform/      # the layer that calls the operating system
  alsa-plugin/   # ALSA plugin modules: alsa-lib loads them and calls them through its
                 # external plugin interface, so that interface is what they are made of
  tests/         # test harnesses: they act as the kernel, other users and outside programs
  bench/         # benchmarks: they compare against bare system calls and fork the processes they time
  fuzz/          # fuzz targets: scratch files for the parsers under test
  docs/examples/ # client programs as a client developer writes them, polling the window's descriptor
)

os_headers='sys/|linux/|asm/|alsa/|pulse/|libudev\.h|libevdev|xkbcommon/|fuse|xcb/|X11/|syslog\.h|unistd\.h|fcntl\.h|poll\.h'
os_headers+='|pthread\.h|dlfcn\.h|link\.h|elf\.h|pwd\.h|grp\.h|dirent\.h|spawn\.h|malloc\.h|termios\.h|sched\.h'
os_headers+='|semaphore\.h|netinet/|arpa/|net/|netdb\.h|ifaddrs\.h|mqueue\.h|getopt\.h|libgen\.h|execinfo\.h|locale\.h'

# shellcheck source=sources.sh
source "$here/sources.sh"
checked=()
for file in "${files[@]}"; do
  excepted=false
  for prefix in "${exceptions[@]}"; do [[ $file == "$prefix"* ]] && excepted=true; done
  $excepted || checked+=("$file")
done
if found=$(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($os_headers)" "${checked[@]}"); then
  sed 's/^/OS header outside platform\/: /' <<<"$found"
  echo "move the system call behind a class of platform/ (docs/architecture.md, \"Layering\")"
  exit 1
fi
echo "${#checked[@]} files outside platform/ include no OS header"
