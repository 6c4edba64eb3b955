#!/usr/bin/env bash
# Sets everything up, builds, and runs every test under Wine; then, when no CTest arguments are
# given, replays the fuzzers' kept inputs and fuzzes each target for ORVANTA_FUZZ_SECONDS (20).
# The exit code is non-zero when a test fails or a fuzzer finds a fault.
# Screenshots the end-to-end tests take are kept as PNG files in build/artifacts/.
# The test programs run side by side (ORVANTA_TEST_JOBS at a time, default the number of
# processors but at least 8: most of their time is spent waiting on the program under test);
# those that use the desktop run in seats of their own (tools/seat.sh). CTest prints each
# entry as it ends.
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
jobs=${ORVANTA_TEST_JOBS:-$(nproc)}
[ -n "${ORVANTA_TEST_JOBS:-}" ] || [ "$jobs" -ge 8 ] || jobs=8
ctest --output-on-failure -j"$jobs" "$@" || status=$?
for bmp in "$artifacts"/*.bmp; do
  [ -e "$bmp" ] || break
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
if [ $# -eq 0 ]; then
  "$here/fuzz.sh" all "${ORVANTA_FUZZ_SECONDS:-20}" || status=1
fi
exit $status
