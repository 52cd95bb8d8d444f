#!/usr/bin/env bash
# The main job: builds everything, starts the virtual console (plugged in) and the skinned
# control panel on its default skin, then drives the console the way a singer and a
# karaoke program would, so that the panel follows every change. On a machine without a
# display the panel runs under Xvfb and the script saves screenshots; with a display the
# panel stays open until you end it from its tray menu (or press Ctrl+C here).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$here/build"}

console="$build/virtual-console/vxt-console"
ctl="$build/tools/vxtctl"
reg="$build/tools/vxtreg"
cpl="$build/cpl/vxtcpl"
demo="$build/demo"
root="$demo/console"
shots="$demo/screenshots"
log="$demo/notifications.log"
title="Velmora Voxtrel Control Panel"
mkdir -p "$demo" "$shots"

stop_clients() {
  [ -n "${watcher:-}" ] && kill "$watcher" 2>/dev/null || true
  [ -n "${panel:-}" ] && kill "$panel" 2>/dev/null || true
}
cleanup() {
  stop_clients
  "$console" stop --root "$root" >/dev/null 2>&1 || true
}
step() { printf '\n== %s\n' "$*"; }

# A click as a hand makes it: the pointer arrives over the control, then presses.
click_tab() {
  xdotool mousemove --window "$window" "$(($1 - 4))" 22
  sleep 0.2
  xdotool mousemove --window "$window" "$1" 22
  sleep 0.2
  xdotool click 1
  xdotool mousemove 1 1
  sleep 0.5
}

# Everything the panel is shown doing; runs on the real display or inside Xvfb.
session() {
  step "The control panel starts on the stage skin"
  # Screenshots without a tooltip: the pointer waits in a corner.
  [ -n "${SCREENSHOTS:-}" ] && command -v xdotool >/dev/null && xdotool mousemove 1 1
  "$cpl" >"$demo/vxtcpl.log" 2>&1 &
  panel=$!
  window=""
  for i in $(seq 1 100); do
    if command -v xdotool >/dev/null; then
      window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1 || true)
      [ -n "$window" ] && break
    elif [ "$i" -ge 30 ]; then
      break
    fi
    kill -0 "$panel" 2>/dev/null || { echo "the control panel ended; see $demo/vxtcpl.log"; return 1; }
    sleep 0.1
  done
  sleep 1

  "$ctl" watch --all-events >"$log" 2>&1 &
  watcher=$!
  sleep 0.5

  step "The singer presses console buttons; the panel follows"
  for button in echo-up echo-up echo-up pitch-up pitch-up attenuation-up mask-left-voice magic-2 applause; do
    "$console" press "$button"
    sleep 0.3
  done

  step "Another program changes settings through the API"
  "$ctl" set voice-attenuation 1
  "$ctl" set voice-attenuation-value 60
  "$ctl" set pitch-shift 1
  sleep 0.5

  step "The mixer is changed elsewhere (the desktop's volume control)"
  "$console" mixer master 30000 wave 20000 midi-mute 1 >/dev/null
  sleep 0.5

  if [ -n "${SCREENSHOTS:-}" ]; then
    [ -n "$window" ] && xdotool mousemove 1 1
    sleep 0.3
    import -window root "$shots/karaoke.png"
    if [ -n "$window" ]; then
      # The tabs of the stage skin, relative to the window.
      click_tab 150; import -window root "$shots/mixer.png"
      click_tab 250; import -window root "$shots/about.png"
      click_tab 45
    fi
    echo "screenshots: $shots"
  fi

  step "The console is pulled out and plugged in again"
  "$console" unplug
  sleep 1
  "$console" plug
  sleep 1.5

  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  watcher=""
  step "What a second client (vxtctl watch) received"
  cat "$log"

  step "The settings as every client now reads them"
  "$ctl" get

  if [ -n "${SCREENSHOTS:-}" ]; then
    kill "$panel" 2>/dev/null || true
    wait "$panel" 2>/dev/null || true
    panel=""
  else
    step "The control panel keeps running: end it from its tray menu (Exit)"
    wait "$panel" || true
    panel=""
  fi
}

# Run again by xvfb-run below, with the console and the registry already prepared.
if [ "${1:-}" = "--session" ]; then
  trap stop_clients EXIT
  session
  exit
fi

"$here/tools/setup.sh" "$build"
"$console" stop --root "$root" >/dev/null 2>&1 || true
rm -rf "$root"
"$console" start --root "$root"
eval "$("$console" env --root "$root")"
trap cleanup EXIT

# The installation's library folder, where the version queries look.
export VXT_SYSTEM_DIR="$demo/system"
mkdir -p "$VXT_SYSTEM_DIR/velmora"
ln -sf "$build/virtual-console/vxtusbaudio.so" "$VXT_SYSTEM_DIR/velmora/vxtusbaudio.so"
ln -sf "$build/api/libvxtapi.so.1" "$VXT_SYSTEM_DIR/libvxtapi.so.1"

# The demo's own registry: the control panel's settings in a user hive of its own folder.
export VXT_REGISTRY_USER="$demo/user.reg"
rm -f "$VXT_REGISTRY_USER"
key='HKCU\Software\Velmora Technologies\Voxtrel'
setting() { "$reg" add "$key" /v "$1" /t REG_SZ /d "$2" /f >/dev/null; }
setting curSkinPath "$build/skins/stage"
setting skinPath "$build/skins/stage"
setting msgPath "$here/cpl/messages"
setting cplFullPath "$cpl"
setting Package "Voxtrel Karaoke Suite (demo)"
for sound in Applause Shriek Laughter Boo Explosion; do
  setting "sound$sound" "$build/sounds/$(echo "$sound" | tr '[:upper:]' '[:lower:]').wav"
done

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  session
else
  step "No display: the control panel runs under Xvfb"
  BUILD_DIR="$build" SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1280x800x24" "$here/tools/demo.sh" --session
fi

step "The console's own view (effect processor, mixer, sounds, keystrokes)"
"$console" state

cat <<TXT

The virtual console keeps running while this script runs only. To try it yourself:
  $console start --root $root
  eval "\$($console env --root $root)"
  export VXT_REGISTRY_USER=$demo/user.reg
  $cpl                          # the control panel
  $console press echo-up        # in another terminal; '$console buttons' lists them all
TXT
