#!/usr/bin/env bash
# The run command's demo on a display nobody watches: starts the program on the simulated dial-up
# service (rassim) with the demo phonebook tools/demo.pbk, lets orvdemo show its window from the
# tray, dial the first entry, open the settings dialog and exit the program, saves the three
# screenshots as PNG files, prints their paths and how long the dialog and the exit took.
#   tools/demo/demo.sh [STEM]
# The screenshots are STEM.png (the window), STEM-settings.png and STEM-desktop.png; STEM is
# build/orvanta-demo by default. It runs in the environment tools/wineenv.sh sets, on a display
# with the demo's desktop (icewm) and a running wineserver: tools/run.sh gives it that, and so
# does a seat (tools/seat.sh with ORV_SEAT_DESKTOP=1), whose prefix it then uses. The exit code
# is non-zero, with orvdemo's message, when a step fails or the program does not end well.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORVANTA_BUILD:-$root/build}
shot=${1:-$build/orvanta-demo}
settings="$shot-settings"
desktop="$shot-desktop"
mkdir -p "$(dirname "$shot")"
rm -f "$shot.bmp" "$shot.png" "$settings.bmp" "$settings.png" "$desktop.bmp" "$desktop.png"
cd "$build/bin"
export ORVANTA_RAS=rassim.dll
export RASSIM_PHONEBOOK="$(winepath -w "$root/tools/demo.pbk" 2>/dev/null)"
wine orvanta.exe &
program=$!
# A failed step leaves the program running: it ends with the demo, which would otherwise wait
# for it (and a caller reading the demo's output for its end of file).
trap 'kill $program 2>/dev/null || true' EXIT
# The centre of the program's icon in icewm's tray (the window Wine embeds there), for the demo's
# click on it.
icon=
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
# orvdemo prints the BMP paths it wrote, which are not the files left; a failure of orvdemo is
# the demo's.
status=0
wine orvdemo.exe "$(winepath -w "$shot.bmp")" 6 --exit "$(winepath -w "$settings.bmp")" \
  "$(winepath -w "$desktop.bmp")" | tr -d '\r' | { grep -v '\.bmp' || true; } || status=$?
if [ $status -ne 0 ]; then
  echo "demo: orvdemo failed (exit code $status)" >&2
  exit 1
fi
# The program's normal end, after its message loop, is exit code 1; it has 20 s for it.
for _ in $(seq 200); do
  kill -0 $program 2>/dev/null || break
  sleep 0.1
done
if kill -0 $program 2>/dev/null; then
  echo "demo: the program did not end after its Exit command" >&2
  exit 1
fi
status=0
wait $program || status=$?
if [ $status -ne 1 ]; then
  echo "demo: the program ended with exit code $status, not 1" >&2
  exit 1
fi
for f in "$shot" "$settings" "$desktop"; do
  convert "$f.bmp" "$f.png"
  rm -f "$f.bmp"
done
echo "Orvanta ran on the demo phonebook; screenshot of its window: $shot.png"
echo "of its settings dialog: $settings.png"
echo "and of the desktop with the window beside the tray: $desktop.png"
