#!/usr/bin/env bash
# Builds Orvanta and runs it under Wine on the simulated dial-up service with the demo phonebook.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
source "$here/wineenv.sh"
had_display=${DISPLAY:-}
orv_wine_start
trap orv_wine_stop EXIT
cd "$orv_build/bin"
if [ -f rassim.dll ]; then
  export ORVANTA_RAS=rassim.dll
  export RASSIM_PHONEBOOK="$(winepath -w "$orv_root/tools/demo.pbk" 2>/dev/null)"
fi
if [ -n "$had_display" ]; then
  exec wine orvanta.exe
fi
wine orvanta.exe &
pid=$!
sleep 4
shot="$orv_build/orvanta-demo.png"
import -window root "$shot" 2>/dev/null && echo "screenshot: $shot"
wine "$orv_build/bin/orvanta.exe" >/dev/null 2>&1 || true   # a second copy is refused
kill $pid 2>/dev/null || true
