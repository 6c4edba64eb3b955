#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (run as root) and builds the project.
# Safe to run again: every step is skipped when its result is already there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD:-$root/build}

# icewm is the light desktop (caption bars, a taskbar with a system tray) of the demo and the
# screenshot-taking tests; x11-utils gives xprop, which waits for it; nsis and zip build the
# installer and the portable archive (tools/package.sh).
# The native fuzzers (tools/fuzz.sh) need clang with its 32-bit libFuzzer and sanitizer runtimes
# (libclang-rt-14-dev ships the i386 ones) and the 32-bit C and C++ libraries to link against.
packages=(wine wine32:i386 mingw-w64 g++-mingw-w64-i686 cmake xvfb xauth locales imagemagick
          fonts-liberation xdotool icewm x11-utils nsis zip googletest clang libclang-rt-14-dev
          libc6-dev-i386 lib32stdc++-12-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]} (a few minutes on a fresh machine)"
  start=$SECONDS
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  echo "setup: installed in $((SECONDS - start)) s"
fi

# The locales of the two languages: ru_RU.UTF-8, whose ANSI code page under Wine is 1251, and
# en_US.UTF-8 (code page 1252) for the English runs.
for loc in ru_RU en_US; do
  if ! locale -a 2>/dev/null | grep -qix "$loc.utf8"; then
    echo "setup: generating $loc.UTF-8"
    sed -i "s/^# *\($loc.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" >> /etc/locale.gen
    locale-gen >/dev/null
  fi
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "setup: configuring $build"
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
source "$root/tools/build_progress.sh"
orv_build_with_progress "$build" build "$(nproc)"
