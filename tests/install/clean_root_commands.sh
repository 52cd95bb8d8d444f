#!/usr/bin/env bash
# Inside the clean root: getting-started's commands that need no display, and the -dev
# package's example built as client-api.md says, with the installed programs; then the
# virtual console's walk with the panel under Xvfb (guide_test.sh).
# Usage: clean_root_commands.sh WORK  (a scratch folder)
set -euo pipefail
work=$1
here=$(dirname "$0")
fail() { echo "$*"; exit 1; }
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

for program in vxtcpl vxt-applet-host vxt-skin-check vxt-skin-gallery vxt-skff vxt-console vxtctl vxtreg; do
  "$program" --version >/dev/null || fail "$program --version"
done
ldconfig -p | grep -q 'libvxtapi\.so\.1 ' || fail "the ldconfig trigger did not run"
command -v amixer >/dev/null || fail "amixer is not installed with the console's package"
[ -e /usr/lib/udev/rules.d/70-velmora-voxtrel-uinput.rules ] || fail "the panel did not bring the uinput rule"
vxtreg query 'HKLM\Software\Velmora Technologies\Voxtrel' | grep -q soundApplause || fail "the machine hive"
vxt-skin-check /usr/share/velmora/skins/stage >/dev/null || fail "the installed skin does not pass vxt-skin-check"

vxt-console start >/dev/null
trap 'vxt-console stop >/dev/null 2>&1 || true' EXIT
eval "$(vxt-console env)"
vxtctl status | grep -qi "present" || fail "vxtctl status: $(vxtctl status 2>&1)"
vxtctl watch --all-events --count 1 >"$work/watch.txt" &
watcher=$!
sleep 1
vxtctl set echo-reverb 5 >/dev/null || fail "vxtctl set echo-reverb 5"
wait "$watcher" || fail "vxtctl watch: $(cat "$work/watch.txt")"
[ -s "$work/watch.txt" ] || fail "vxtctl watch printed nothing for a change"
vxt-console press echo-up >/dev/null
vxt-console mixer master 30000 >/dev/null
amixer -D voxtrel:CARD=0 >/dev/null || fail "amixer -D voxtrel:CARD=0"
vxt-console state | grep -q "plugged in: *yes" || fail "vxt-console state"
vxt-console unplug >/dev/null
vxt-console plug >/dev/null

examples=/usr/share/doc/libvxtapi-dev/examples
# shellcheck disable=SC2046
cc "$examples/karaoke_client.c" $(pkg-config --cflags --libs vxtapi) -o "$work/karaoke_client" ||
  fail "the example of client-api.md does not build"
timeout 20 "$work/karaoke_client" 1 >"$work/client.txt" 2>&1 || fail "the example client: $(cat "$work/client.txt")"
vxt-console stop >/dev/null
trap - EXIT

mkdir "$work/guide"
"$here/guide_test.sh" /usr/bin "$work/guide"
echo "clean root guide ok"
