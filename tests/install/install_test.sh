#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user and a client
# developer would: pkg-config and find_package builds of a C client, the installed
# programs finding their skins, catalogues, sounds and machine hive.
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d /tmp/vxt-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

DESTDIR="" cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=""
for candidate in "$prefix"/lib "$prefix"/lib/*-linux-gnu; do
  if [ -e "$candidate/libvxtapi.so.1" ]; then libdir=${candidate#"$prefix/"}; fi
done
[ -n "$libdir" ] || { echo "libvxtapi.so.1 not installed"; exit 1; }
"$source_dir/exports_check.sh" "$prefix/$libdir/libvxtapi.so.1" "$prefix/include/vxtapi.h"

# pkg-config, as the documentation tells client developers; the .pc file is relocatable.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
cc -std=c99 -Wall -Werror "$source_dir/client/main.c" $(pkg-config --cflags --libs vxtapi) -o "$work/pc_client"
# The installed library reports its own version, found in its installation.
LD_LIBRARY_PATH="$prefix/$libdir" "$work/pc_client" | grep -q "library version [1-9]"

# find_package(vxtapi) from a CMake project.
cmake -S "$source_dir/client" -B "$work/client-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/client-build" >/dev/null
LD_LIBRARY_PATH="$prefix/$libdir" "$work/client-build/vxtapi_client" >/dev/null

# The machine hive names the installed data, and every named file is there.
hive="$prefix/etc/velmora/system.reg"
grep -q "\"cplFullPath\"=\"$prefix/bin/vxtcpl\"" "$hive"
for value in skinPath curSkinPath msgPath soundApplause soundShriek soundLaughter soundBoo soundExplosion; do
  path=$(sed -n "s/^\"$value\"=\"\(.*\)\"$/\1/p" "$hive")
  [ -e "$path" ] || { echo "$value names $path, which is not installed"; exit 1; }
done
[ -e "$prefix/share/velmora/skins/stage/vxt_script.txt" ] && [ -e "$prefix/share/velmora/skins/daylight/vxt_script.txt" ]
[ -e "$prefix/share/velmora/messages/vxtcpl_de.msg" ]
ls "$prefix"/lib/udev/rules.d/*velmora*.rules >/dev/null
grep -q 'Exec=.*vxtcpl -hide' "$prefix/etc/xdg/autostart/vxtcpl.desktop"
grep -qx "Exec=$prefix/bin/vxt-applet-host $prefix/$libdir/velmora/Generic.so --run" \
  "$prefix/share/applications/vxt-applet.desktop"
[ -e "$prefix/share/velmora/vxtcpl.resources/128.png" ] && [ ! -e "$prefix/bin/vxtcpl.resources" ]
# The installed applet finds its icon resource in the data folder.
"$prefix/bin/vxt-applet-host" "$prefix/$libdir/velmora/Generic.so" |
  grep -qF "icon = 129 ($prefix/share/velmora/Generic.resources/129.png)"

# getting-started's "Trying it without a console", with the installed programs.
mkdir "$work/guide"
"$source_dir/guide_test.sh" "$prefix/bin" "$work/guide" >/dev/null

# The installed virtual console with its driver module, and vxtctl talking to it.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
console="$prefix/bin/vxt-console"
"$console" start --root "$work/console" >/dev/null
trap '"$console" stop --root "$work/console" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
eval "$("$console" env --root "$work/console")"
"$prefix/bin/vxtctl" status | grep -q "driver version: [1-9]"
"$prefix/bin/vxtctl" set echo-reverb 5
"$console" state --json --root "$work/console" | grep -q '"group24":\[[0-9]*,[0-9]*,[0-9]*,327680'

# The documented example client, built with pkg-config, follows a console button.
cc -std=c99 -Wall -Werror "$source_dir/../../docs/examples/karaoke_client.c" $(pkg-config --cflags --libs vxtapi) \
  -Wl,-rpath,"$prefix/$libdir" -o "$work/example"
"$work/example" 2 >"$work/example.out" &
example=$!
for _ in $(seq 100); do
  "$console" state --json --root "$work/console" | grep -q '"hidReaders":1' && break
  sleep 0.1
done
"$console" press magic-2 --root "$work/console" >/dev/null
wait "$example"
grep -q '^button 20$' "$work/example.out" || { cat "$work/example.out"; exit 1; }
echo "installed layout ok"
