#!/usr/bin/env bash
# Sets everything up, builds, and runs every test under Wine. Exit code is CTest's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
source "$here/wineenv.sh"
orv_wine_start
trap orv_wine_stop EXIT
cd "$orv_build"
ctest --output-on-failure -j"${ORVANTA_TEST_JOBS:-4}" "$@"
