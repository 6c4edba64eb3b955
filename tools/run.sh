#!/usr/bin/env bash
# Builds Orvanta and runs it under Wine on the simulated dial-up service (rassim) with the demo
# phonebook tools/demo.pbk. With a display the program runs until you exit it from its tray menu;
# without one it runs on a private Xvfb, dials the first entry, saves a PNG screenshot of the
# window once the connection's time runs, one of the settings dialog and one of the whole desktop
# (icewm: caption bars, a taskbar with the tray at the bottom right), prints their paths and how
# long the settings dialog and the exit took, and exits.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
source "$here/wineenv.sh"
had_display=${DISPLAY:-}
orv_wine_start
trap orv_wine_stop EXIT
[ -n "$had_display" ] || orv_desktop_start
cd "$orv_build/bin"
export ORVANTA_RAS=rassim.dll
export RASSIM_PHONEBOOK="$(winepath -w "$orv_root/tools/demo.pbk" 2>/dev/null)"
if [ -n "$had_display" ]; then
  wine orvanta.exe
  exit 0
fi
shot="$orv_build/orvanta-demo"
settings="$orv_build/orvanta-demo-settings"
desktop="$orv_build/orvanta-demo-desktop"
rm -f "$shot.bmp" "$shot.png" "$settings.bmp" "$settings.png" "$desktop.bmp" "$desktop.png"
wine orvanta.exe &
program=$!
# The centre of the program's icon in icewm's tray (the window Wine embeds there), for the demo's
# click on it.
for _ in $(seq 100); do
  icon=$(xwininfo -root -tree 2>/dev/null | grep -A2 '"YXTrayEmbedder"' | grep 'explorer.exe' | head -1 |
         sed -n 's/.* \([0-9]*\)x\([0-9]*\)+[-0-9]*+[-0-9]* *+\([0-9]*\)+\([0-9]*\).*/\1 \2 \3 \4/p' || true)
  [ -n "$icon" ] && break
  sleep 0.1
done
if [ -n "$icon" ]; then
  read -r w h x y <<<"$icon"
  export ORVDEMO_TRAY="$((x + w / 2)),$((y + h / 2))"
fi
wine orvdemo.exe "$(winepath -w "$shot.bmp")" 6 --exit "$(winepath -w "$settings.bmp")" \
  "$(winepath -w "$desktop.bmp")" | grep -v '\.bmp' || true
wait $program || true
convert "$shot.bmp" "$shot.png" && rm -f "$shot.bmp"
convert "$settings.bmp" "$settings.png" && rm -f "$settings.bmp"
convert "$desktop.bmp" "$desktop.png" && rm -f "$desktop.bmp"
echo "Orvanta ran on the demo phonebook; screenshot of its window: $shot.png"
echo "of its settings dialog: $settings.png"
echo "and of the desktop with the window beside the tray: $desktop.png"
