#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what it holds and needs.
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/vxt-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/vxtcpl ./usr/bin/vxt-console ./usr/bin/vxtctl ./usr/bin/vxtreg ./usr/bin/vxt-skff \
            ./usr/bin/vxt-applet-host ./usr/include/vxtapi.h ./etc/velmora/system.reg \
            ./usr/share/velmora/skins/stage/vxt_script.txt ./usr/share/velmora/skins/daylight/MainDlg.bmp \
            ./usr/share/velmora/messages/vxtcpl_en.msg ./usr/share/velmora/sounds/applause.wav \
            ./usr/share/applications/vxtcpl.desktop ./etc/xdg/autostart/vxtcpl.desktop \
            ./usr/share/man/man1/vxt-console.1 ./usr/share/alsa/alsa.conf.d/50-velmora-voxtrel.conf \
            ./etc/alsa/conf.d/50-velmora-voxtrel.conf; do
  grep -qxF "$file" <<<"$contents" || { echo "the package lacks $file"; exit 1; }
done
grep -q '/udev/rules.d/70-velmora-voxtrel\.rules$' <<<"$contents" || { echo "the package lacks the udev rules"; exit 1; }
if grep -q '^\./tmp/' <<<"$contents"; then echo "the package holds build paths"; exit 1; fi
grep -q '/libvxtapi\.so\.1$' <<<"$contents" || { echo "the package lacks libvxtapi.so.1"; exit 1; }
grep -q '/vxtapi\.pc$' <<<"$contents" || { echo "the package lacks vxtapi.pc"; exit 1; }
grep -q '/velmora/vxtusbaudio\.so$' <<<"$contents" || { echo "the package lacks the driver module"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libasound2 libudev1 libevdev2 libpulse0 fonts-dejavu-core; do
  grep -q "$library" <<<"$depends" || { echo "Depends lacks $library: $depends"; exit 1; }
done
echo "package ok: $(basename "$deb")"
