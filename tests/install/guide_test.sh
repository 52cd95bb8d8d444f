#!/usr/bin/env bash
# Follows getting-started's "Trying it without a console" literally with installed
# programs, the panel on an Xvfb display: it shows its skin and follows a console press;
# the installation's settings stay visible and the user's own go to ~/.config.
# Usage: guide_test.sh BINDIR WORK  (the programs in BINDIR, a scratch folder WORK)
set -euo pipefail
bindir=$1
work=$2
fail() { echo "$*"; exit 1; }
export PATH="$bindir:$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
unset VXT_REGISTRY_USER VXT_REGISTRY_MACHINE VXT_DEVICE_ROOT XDG_CONFIG_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
server=$!
panel=""
cleanup() {
  [ -z "$panel" ] || kill "$panel" 2>/dev/null || true
  vxt-console stop >/dev/null 2>&1 || true
  kill "$server" 2>/dev/null || true
}
trap cleanup EXIT
read -r -t 30 -u "$display_fd" number || fail "Xvfb did not start"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb

vxt-console start >/dev/null
eval "$(vxt-console env)"
vxtreg query 'HKLM\Software\Velmora Technologies\Voxtrel' /v cplFullPath | grep -qF "$bindir/vxtcpl" ||
  fail "the installation's machine hive is hidden: $(vxtreg query 'HKLM\Software\Velmora Technologies\Voxtrel' 2>&1)"
vxtcpl >"$work/vxtcpl.log" 2>&1 &
panel=$!
window=""
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name '^Velmora Voxtrel Control Panel$' 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  kill -0 "$panel" 2>/dev/null || { cat "$work/vxtcpl.log"; fail "the panel ended"; }
  sleep 0.2
done
[ -n "$window" ] || { cat "$work/vxtcpl.log"; fail "the panel shows no window"; }
eval "$(xdotool getwindowgeometry --shell "$window")"
((WIDTH > 400 && HEIGHT > 300)) || fail "the panel shows a ${WIDTH}x${HEIGHT} window, not its skinned page"
sleep 1
import -window "$window" "$work/before.png"
vxt-console press echo-up >/dev/null
changed=0
for _ in $(seq 50); do
  sleep 0.2
  import -window "$window" "$work/after.png"
  pixels=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1) || true
  [ "${pixels%% *}" != 0 ] && { changed=1; break; }
done
((changed)) || fail "the panel did not follow the console's echo-up button"
vxt-console mixer master 30000 >/dev/null
amixer -D voxtrel:CARD=0 cget name='Speaker Playback Volume' | grep -q 'values=30000,30000' ||
  fail "the mixer change is not on the console's card"
vxt-console unplug >/dev/null
vxt-console plug >/dev/null
kill -0 "$panel" || fail "the panel ended on unplug and plug"
vxtreg add 'HKCU\Software\Velmora Technologies\Voxtrel' /v dwGuideProbe /t REG_DWORD /d 1 /f >/dev/null
grep -q dwGuideProbe "$HOME/.config/velmora/user.reg" || fail "user settings did not go to ~/.config"
vxt-console stop >/dev/null
echo "guide ok"
