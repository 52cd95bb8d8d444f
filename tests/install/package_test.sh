#!/usr/bin/env bash
# Builds the Debian packages from the build folder twice (the same files both times),
# checks them with lintian and appstreamcli, installs them into a throwaway root with
# dpkg --root, and checks what the installation holds, the fields, a client's
# dependencies, the completion, conffiles and the purge.
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d /tmp/vxt-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
for out in out again; do
  (cd "$build" && cpack -G DEB -B "$work/$out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
done
debs=("$work"/out/*.deb)
echo "packages built twice: $SECONDS s"
for package in libvxtapi1 libvxtapi-dev velmora-voxtrel-common velmora-voxtrel-skins velmora-voxtrel-uinput \
  velmora-voxtrel velmora-voxtrel-console; do
  compgen -G "$work/out/${package}_*.deb" >/dev/null || fail "no package $package"
done
ls "$work"/out/libvxtapi1-dbgsym_*.ddeb >/dev/null || fail "no debug symbols package"
# Reproducible: a second build gives the same bytes.
for file in "$work"/out/*.deb "$work"/out/*.ddeb; do
  cmp -s "$file" "$work/again/$(basename "$file")" || fail "$(basename "$file") differs from one build to the next"
done

# Every tag lintian shows, at any level, is one whose reason docs/packaging.md gives; every
# override has its reason in the comment above it.
lintian --pedantic --display-info --tag-display-limit 0 "${debs[@]}" "$work"/out/*.ddeb >"$work/lintian.txt" 2>&1 || true
while read -r level package tag _; do
  [[ $level == [EWIPX]: ]] || continue
  grep -q "\`${tag}\`" "$source_dir/../../docs/packaging.md" || fail "lintian tag without a reason in docs: $package $tag"
done <"$work/lintian.txt"
for overrides in "$source_dir"/../../tools/install/debian/*/lintian-overrides; do
  awk '!/^#/ && NF && prev !~ /^#/ { print FILENAME ": an override without a reason: " $0; bad = 1 } { prev = $0 }
       END { exit bad }' "$overrides" || fail "lintian overrides need their reason"
done

echo "lintian: $SECONDS s"
# Installed into a throwaway root as dpkg does it, maintainer scripts included.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root() {
  dpkg --root="$root" --force-not-root --force-script-chrootless --force-depends --force-confold \
    --log=/dev/null "$@" >/dev/null 2>&1
}
dpkg_root -i "${debs[@]}"
owner() { dpkg-query --root="$root" -S "$1" 2>/dev/null | cut -d: -f1; }
while read -r package file; do
  [ "$(owner "$file")" = "$package" ] || fail "$file is not in $package (owner: $(owner "$file"))"
done <<'TABLE'
velmora-voxtrel /usr/bin/vxtcpl
velmora-voxtrel /usr/bin/vxt-applet-host
velmora-voxtrel /usr/bin/vxt-skin-check
velmora-voxtrel /usr/bin/vxt-skin-gallery
velmora-voxtrel /usr/bin/vxt-skff
velmora-voxtrel-skins /usr/share/velmora/skins/stage/vxt_script.txt
velmora-voxtrel-skins /usr/share/velmora/skins/daylight/MainDlg.bmp
velmora-voxtrel /usr/share/velmora/messages/vxtcpl_en.msg
velmora-voxtrel /usr/share/velmora/vxtcpl.resources/128.png
velmora-voxtrel /usr/share/applications/vxtcpl.desktop
velmora-voxtrel /etc/xdg/autostart/vxtcpl.desktop
velmora-voxtrel /usr/share/icons/hicolor/scalable/apps/velmora-voxtrel.svg
velmora-voxtrel /usr/share/icons/hicolor/256x256/apps/velmora-voxtrel.png
velmora-voxtrel /usr/share/icons/hicolor/16x16/apps/velmora-voxtrel.png
velmora-voxtrel /usr/share/metainfo/invalid.velmora.voxtrel.metainfo.xml
velmora-voxtrel /usr/share/man/man1/vxtcpl.1.gz
velmora-voxtrel-console /usr/bin/vxt-console
velmora-voxtrel-console /usr/bin/vxtctl
velmora-voxtrel-console /usr/bin/vxtreg
velmora-voxtrel-console /usr/share/bash-completion/completions/vxt-console
velmora-voxtrel-console /usr/share/bash-completion/completions/vxtreg
velmora-voxtrel /usr/share/bash-completion/completions/vxt-skin-gallery
velmora-voxtrel-console /usr/share/man/man1/vxt-console.1.gz
velmora-voxtrel-common /etc/velmora/system.reg
velmora-voxtrel-common /usr/share/velmora/sounds/applause.wav
velmora-voxtrel-common /usr/lib/udev/rules.d/70-velmora-voxtrel.rules
velmora-voxtrel-uinput /usr/lib/udev/rules.d/70-velmora-voxtrel-uinput.rules
velmora-voxtrel-common /usr/share/alsa/alsa.conf.d/50-velmora-voxtrel.conf
velmora-voxtrel-common /etc/alsa/conf.d/50-velmora-voxtrel.conf
libvxtapi-dev /usr/include/vxtapi.h
libvxtapi-dev /usr/share/man/man3/vxtapi.3.gz
libvxtapi-dev /usr/share/doc/libvxtapi-dev/client-api.md
libvxtapi-dev /usr/share/doc/libvxtapi-dev/examples/karaoke_client.c
libvxtapi-dev /usr/share/doc/libvxtapi-dev/examples/karaoke_client.py
libvxtapi1 /usr/share/doc/libvxtapi1/copyright
TABLE
library=""
for candidate in "$root"/usr/lib/libvxtapi.so.1 "$root"/usr/lib/*/libvxtapi.so.1; do
  if [ -e "$candidate" ]; then library=${candidate#"$root/"}; fi
done
if [ -z "$library" ] || [ "$(owner "/$library")" != libvxtapi1 ]; then fail "libvxtapi.so.1 is not in libvxtapi1"; fi
libdir=$(dirname "$library")
"$(dirname "$0")/exports_check.sh" "$root/$library" "$root/usr/include/vxtapi.h"
[ "$(owner "/$libdir/velmora/vxtusbaudio.so")" = libvxtapi1 ] || fail "the driver module is not beside the library"
# The machine hive names it through the loader's $LIB: the module of each architecture.
driver=$(VXT_REGISTRY_MACHINE="$root/etc/velmora/system.reg" "$root/usr/bin/vxtreg" query \
  'HKLM\Software\Classes\CLSID\{3E5B7A10-92C4-4F6D-8A1E-0B7C2D9F4E61}\InprocServer32' /ve |
  sed -n 's/.*REG_SZ *//p')
[ "$driver" = '/usr/$LIB/velmora/vxtusbaudio.so' ] || fail "the hive names the driver module $driver"
[ -e "$root/${driver/\$LIB/${libdir#usr/}}" ] || fail "$driver is not the installed module"
[ "$(owner "/$libdir/pkgconfig/vxtapi.pc")" = libvxtapi-dev ] || fail "vxtapi.pc is not in libvxtapi-dev"
# Multi-Arch: same, so dpkg names its control files with the architecture.
info="$root/var/lib/dpkg/info/libvxtapi1:$(dpkg-deb -f "$work"/out/libvxtapi1_*.deb Architecture)"
grep -qx "activate-noawait ldconfig" "$info.triggers" || fail "no ldconfig trigger"
[ ! -e "$info.postinst" ] || fail "the library has maintainer scripts"
for symbol in VXT_Open@VXTAPI_1 VXTAPI_1@VXTAPI_1; do
  grep -q " $symbol " "$info.symbols" || fail "$symbol is not in the symbols file"
done
grep -qx /etc/velmora/system.reg "$root/var/lib/dpkg/info/velmora-voxtrel-common.conffiles" || fail "hive not a conffile"
if file -L "$root"/usr/bin/* "$root/$library" | grep -q "not stripped"; then fail "unstripped files"; fi
while read -r package field value; do
  [ "$(dpkg-deb -f "$work"/out/"${package}"_*.*deb "$field")" = "$value" ] || fail "$package: $field is not $value"
done <<'TABLE'
libvxtapi1 Multi-Arch same
libvxtapi1-dbgsym Multi-Arch same
libvxtapi-dev Multi-Arch same
velmora-voxtrel-common Architecture all
velmora-voxtrel-common Multi-Arch foreign
velmora-voxtrel-skins Architecture all
velmora-voxtrel-uinput Architecture all
velmora-voxtrel Recommends velmora-voxtrel-uinput
velmora-voxtrel-console Recommends alsa-utils
TABLE
debug_modes=$(dpkg-deb -c "$work"/out/libvxtapi1-dbgsym_*.ddeb | awk '/\.debug$/ { print $1 }' | sort -u)
[ "$debug_modes" = "-rw-r--r--" ] || fail "debug files of modes $debug_modes"
# A search path only where the device API is linked, and leading to it.
for elf in "$root"/usr/bin/* "$root/$library" "$root/$libdir"/velmora/*.so; do
  runpath=$(readelf -d "$elf" | sed -n 's/.*Library runpath: \[\(.*\)\]/\1/p')
  [ -z "$runpath" ] && continue
  [ -e "${runpath/\$ORIGIN/$(dirname "$elf")}/libvxtapi.so.1" ] || fail "$elf searches $runpath"
  readelf -d "$elf" | grep -q 'NEEDED.*libvxtapi' || fail "$elf has a search path it does not need"
done
if grep -rq "$build\|/usr/local" "$root/etc/velmora/system.reg" "$root/usr/share/applications"; then
  fail "the package holds paths of the build"
fi
depends=$(dpkg-deb -f "$work"/out/velmora-voxtrel_*.deb Depends)
for library_package in libvxtapi1 libqt6widgets6 fonts-dejavu-core; do
  grep -q "$library_package" <<<"$depends" || fail "velmora-voxtrel Depends lacks $library_package: $depends"
done
depends=$(dpkg-deb -f "$work"/out/libvxtapi1_*.deb Depends)
if grep -q "qt6" <<<"$depends"; then fail "the library pulls in Qt: $depends"; fi
for program in "$root"/usr/bin/*; do
  command=$(basename "$program")
  bash -c "source '$root/usr/share/bash-completion/completions/$command' && complete -p $command" >/dev/null ||
    fail "the bash completion of $command does not load"
done
# The names come from the programs: completed as a shell does, with the installed ones.
complete_words() {
  PATH="$root/usr/bin:$PATH" bash -c 'source "$1"; shift; function=$1; shift; COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "$function"; printf "%s\n" "${COMPREPLY[@]}"' _ "$@"
}
completion="$root/usr/share/bash-completion/completions/vxt-console"
complete_words "$completion" _vxt_console vxt-console mixer "" | grep -qx master || fail "no mixer line names"
complete_words "$completion" _vxt_console vxt-console mixer master 3 m | grep -qx master-mute ||
  fail "no mixer line names after a pair"
complete_words "$completion" _vxt_console vxt-console press echo | grep -qx echo-up || fail "no button names"
metainfo="$root/usr/share/metainfo/invalid.velmora.voxtrel.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null || fail "appstreamcli rejects the metainfo"
# The console's ids as the udev rule matches them, upper case in a modalias.
ids=$(sed -n 's/.*ATTRS{idVendor}=="\(....\)", ATTRS{idProduct}=="\(....\)".*/v\1p\2/p' \
  "$root/usr/lib/udev/rules.d/70-velmora-voxtrel.rules" | tr 'a-f' 'A-F')
grep -q "<modalias>usb:${ids}d\*</modalias>" "$metainfo" || fail "no modalias usb:${ids}d* in the metainfo"
grep -q 'udevadm trigger --action=change --parent-match' "$root/var/lib/dpkg/info/velmora-voxtrel-common.postinst" ||
  fail "the common package does not re-trigger udev"

# A client built against the installed library depends on its package: dpkg-shlibdeps
# reads the library package's symbols file, as in the client's own package build.
client="$work/client"
mkdir -p "$client/debian/karaoke-client/usr/bin"
touch "$client/debian/control"
dpkg-deb -R "$work"/out/libvxtapi1_*.deb "$client/debian/libvxtapi1"
cc -std=c99 -Wall -Werror -I"$root/usr/include" "$source_dir/client/main.c" -L"$root/$libdir" -lvxtapi \
  -o "$client/debian/karaoke-client/usr/bin/client"
shlibs=$(cd "$client" && dpkg-shlibdeps -O debian/karaoke-client/usr/bin/client 2>&1) || true
grep -q 'libvxtapi1 (>= [0-9.]*)' <<<"$shlibs" || fail "dpkg-shlibdeps on a client: $shlibs"

# A changed machine hive survives a reinstall; the purge leaves nothing behind.
hive="$root/etc/velmora/system.reg"
VXT_REGISTRY_MACHINE=$hive "$root/usr/bin/vxtreg" add 'HKLM\Software\Velmora Technologies\Voxtrel' \
  /v curSkinPath /d /skins/mine /f >/dev/null
dpkg_root -i "$work"/out/velmora-voxtrel-common_*.deb
grep -q '/skins/mine' "$hive" || fail "a reinstall reverted the machine hive"
[ -e "$hive.lock" ] || fail "vxtreg left no lock file to purge"
dpkg_root --purge velmora-voxtrel velmora-voxtrel-console libvxtapi-dev libvxtapi1 velmora-voxtrel-common \
  velmora-voxtrel-skins velmora-voxtrel-uinput
[ ! -e "$root/etc/velmora" ] || fail "the purge left $(ls -A "$root/etc/velmora")"
echo "packages ok"
