#!/usr/bin/env bash
# The run command's demo (tools/demo/demo.sh, what tools/run.sh runs without a display) as a test,
# in a seat with the demo's desktop (tests/CMakeLists.txt runs it so, in Russian and in English):
# it exits 0, prints the three screenshots' paths and the two times it measures, and leaves the
# three screenshots, none of them blank.
#   tests/tools/test_demo.sh NAME   (the screenshots: build/artifacts/NAME*.png)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORVANTA_BUILD:-$root/build}
stem="$build/artifacts/${1:?usage: test_demo.sh NAME}"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

echo "locale $LANG"
output=$(bash "$root/tools/demo/demo.sh" "$stem" 2>&1)
status=$?
echo "$output"
[ $status -eq 0 ] || fail "the demo exited with $status"

# Every line it prints, in its order: nothing else, nothing missing.
expected=(
  '^settings dialog visible [0-9]+ ms after the click on its row$'
  '^program gone [0-9]+ ms after its Exit command$'
  "^Orvanta ran on the demo phonebook; screenshot of its window: $stem\\.png\$"
  "^of its settings dialog: $stem-settings\\.png\$"
  "^and of the desktop with the window beside the tray: $stem-desktop\\.png\$"
)
mapfile -t lines <<<"$output"
[ ${#lines[@]} -eq ${#expected[@]} ] || fail "${#lines[@]} lines printed, ${#expected[@]} expected"
for i in "${!expected[@]}"; do
  [[ "${lines[$i]:-}" =~ ${expected[$i]} ]] || fail "line $((i + 1)) '${lines[$i]:-}' is not ${expected[$i]}"
done

# A screenshot is blank when it has (almost) one colour: a window that drew nothing, a capture of
# an empty screen. The window shows text, icons and greyed rows; the dialog its list and page.
for f in "$stem.png" "$stem-settings.png" "$stem-desktop.png"; do
  if [ ! -s "$f" ]; then
    fail "no screenshot $f"
    continue
  fi
  colours=$(identify -format '%k' "$f" 2>/dev/null || echo 0)
  size=$(identify -format '%wx%h' "$f" 2>/dev/null)
  echo "$f: $size, $colours colours"
  [ "$colours" -ge 8 ] || fail "$f is blank ($colours colours)"
done
for f in "$stem.bmp" "$stem-settings.bmp" "$stem-desktop.bmp"; do
  [ ! -e "$f" ] || fail "$f left behind"
done
exit $failed
