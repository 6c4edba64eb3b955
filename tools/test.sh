#!/usr/bin/env bash
# Sets everything up, builds, and runs every test under Wine. Exit code is CTest's.
# Screenshots the end-to-end tests take are kept as PNG files in build/artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
source "$here/wineenv.sh"
orv_wine_start
trap orv_wine_stop EXIT
artifacts="$orv_build/artifacts"
mkdir -p "$artifacts"
export ORVANTA_ARTIFACTS="$(winepath -w "$artifacts" 2>/dev/null)"
cd "$orv_build"
status=0
ctest --output-on-failure -j"${ORVANTA_TEST_JOBS:-4}" "$@" || status=$?
for bmp in "$artifacts"/*.bmp; do
  [ -e "$bmp" ] || break
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
exit $status
