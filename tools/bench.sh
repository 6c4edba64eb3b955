#!/usr/bin/env bash
# Start-up, idle CPU and memory of orvanta.exe against a floor program (hidden window, tray icon,
# 250 ms timer), side by side in one run under Wine on the simulated service, for 2 and 200
# entries, and the exit with 2 and with 200 entries. Not a test: it prints figures.
# BENCH_ONLY=exit measures the exit alone. BENCH_IDLE_SECONDS (default 60) sets the idle window.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
source "$here/wineenv.sh"
had_display=${DISPLAY:-}
orv_wine_start
trap orv_wine_stop EXIT
# The desktop of the demo: without a window manager, Wine waits about 2 s for one whenever a
# window hides, which would swamp the exit figures.
[ -n "$had_display" ] || orv_desktop_start
cmake --build "$orv_build" -j"$(nproc)" --target orvanta orvanta0 orvstr orvanta1 rassim rassim_cli orvfloor orvbench >/dev/null
cd "$orv_build/bin"
BENCH_IDLE_SECONDS=${BENCH_IDLE_SECONDS:-60} BENCH_ONLY=${BENCH_ONLY:-} wine orvbench.exe
