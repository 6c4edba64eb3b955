#!/usr/bin/env bash
# Builds Orvanta and runs it under Wine on the simulated dial-up service (rassim) with the demo
# phonebook tools/demo.pbk. With a display the program runs until you exit it from its tray menu;
# without one it runs on a private Xvfb, dials the first entry, saves a PNG screenshot of the
# window once the connection's time runs and one of the settings dialog, prints their paths and
# exits.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
source "$here/wineenv.sh"
had_display=${DISPLAY:-}
orv_wine_start
trap orv_wine_stop EXIT
cd "$orv_build/bin"
export ORVANTA_RAS=rassim.dll
export RASSIM_PHONEBOOK="$(winepath -w "$orv_root/tools/demo.pbk" 2>/dev/null)"
if [ -n "$had_display" ]; then
  wine orvanta.exe
  exit 0
fi
shot="$orv_build/orvanta-demo"
settings="$orv_build/orvanta-demo-settings"
rm -f "$shot.bmp" "$shot.png" "$settings.bmp" "$settings.png"
wine orvanta.exe &
program=$!
wine orvdemo.exe "$(winepath -w "$shot.bmp")" 6 --exit "$(winepath -w "$settings.bmp")" >/dev/null
wait $program || true
convert "$shot.bmp" "$shot.png" && rm -f "$shot.bmp"
convert "$settings.bmp" "$settings.png" && rm -f "$settings.bmp"
echo "Orvanta ran on the demo phonebook; screenshot of its window: $shot.png"
echo "and of its settings dialog: $settings.png"
