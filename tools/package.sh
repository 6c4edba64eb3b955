#!/usr/bin/env bash
# Builds the release packages from the release build (tools/setup.sh): the installer
# orvanta-setup.exe (NSIS, tools/installer/orvanta.nsi) and orvanta-portable.zip (the four
# program files and a short read-me), both in build/package/. Prints their paths and sizes.
#   tools/package.sh            set up and build first, as the other commands do
#   tools/package.sh --built    package what the build holds (the build itself calls it so)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
if [ "${1:-}" != "--built" ]; then
  "$here/setup.sh"
fi
build=${ORVANTA_BUILD:-$root/build}
bin="$build/bin"
out="$build/package"
# The values the installer shares with the program, taken from the headers by the build.
defines="$build/tools/installer/orvanta_consts.nsh"
command -v makensis >/dev/null || { echo "package: makensis is not installed (tools/setup.sh installs it)" >&2; exit 1; }
[ -f "$defines" ] || { echo "package: $defines is missing (the build makes it)" >&2; exit 1; }
version=$(sed -n 's/^!define ORV_VERSION_TEXT "\(.*\)"$/\1/p' "$defines")
[ -n "$version" ] || { echo "package: no version in $defines" >&2; exit 1; }
files=(orvanta.exe orvanta0.dll orvanta1.dll orvstr.dll)
for f in "${files[@]}"; do
  [ -f "$bin/$f" ] || { echo "package: $bin/$f is missing" >&2; exit 1; }
done
mkdir -p "$out"

[ "${1:-}" = "--built" ] || echo "package: building the installer (NSIS)"
rm -f "$out/orvanta-setup.exe"
makensis -V2 -WX -DDEFINES="$defines" -DSOURCE="$bin" -DOUTFILE="$out/orvanta-setup.exe" \
  "$here/installer/orvanta.nsi" >/dev/null

[ "${1:-}" = "--built" ] || echo "package: building the portable archive"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/orvanta"
cp "${files[@]/#/$bin/}" "$stage/orvanta/"
sed "s/@VERSION@/$version/" "$here/installer/portable-readme.txt" >"$stage/orvanta/readme.txt"
rm -f "$out/orvanta-portable.zip"
(cd "$stage" && TZ=UTC zip -q -X -r -9 "$out/orvanta-portable.zip" orvanta)

for f in orvanta-setup.exe orvanta-portable.zip; do
  echo "$out/$f: $(stat -c %s "$out/$f") bytes"
done
