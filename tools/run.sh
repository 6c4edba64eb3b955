#!/usr/bin/env bash
# Builds Orvanta and runs it under Wine on the simulated dial-up service (rassim) with the demo
# phonebook tools/demo.pbk. With a display the program runs until you exit it from its tray menu;
# without one it runs on a private Xvfb, dials the first entry, saves a PNG screenshot of the
# window once the connection's time runs, one of the settings dialog and one of the whole desktop
# (icewm: caption bars, a taskbar with the tray at the bottom right), prints their paths and how
# long the settings dialog and the exit took, and exits (tools/demo/demo.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
source "$here/wineenv.sh"
had_display=${DISPLAY:-}
orv_wine_start
trap orv_wine_stop EXIT
if [ -n "$had_display" ]; then
  cd "$orv_build/bin"
  ORVANTA_RAS=rassim.dll RASSIM_PHONEBOOK="$(winepath -w "$orv_root/tools/demo.pbk" 2>/dev/null)" wine orvanta.exe
  exit 0
fi
orv_desktop_start
"$here/demo/demo.sh"
