#!/usr/bin/env bash
# Runs one command in a seat of its own: a private Xvfb display, a Wine prefix copied from the
# project's prefix, and that prefix's own wineserver. Test programs in different seats share no
# desktop, pointer, foreground window, registry or named object, so CTest runs them side by side.
#   tools/seat.sh NAME COMMAND [ARGS...]
# The seat's prefix, build/seats/NAME, is made afresh on every run: the program and library
# images are hard links to the project's prefix (Wine only reads them), everything else (the
# registry, the .ini files, the user folders) is a copy. It stays after the run for a look at
# what the test left; the next run of the seat replaces it. The exit code is the command's.
# With ORV_SEAT_DESKTOP=1 the display has the demo's desktop (icewm, tools/wineenv.sh). With
# ORV_SEAT_WINDOWS=NAME (a Wine version name: win2k, winxp, win7, ...) the seat's Wine reports
# that Windows version to every program started in it. With ORV_SEAT_LOCALE=en_US.UTF-8 (or another
# generated locale) the seat runs in that locale instead of ru_RU.UTF-8 (tools/wineenv.sh).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: tools/seat.sh NAME COMMAND [ARGS...]" >&2; exit 2; }
name=$1
shift
source "$here/wineenv.sh"

seat="$orv_build/seats/$name"
# CTest sets these; a run by hand gets the same.
export ORVANTA_SOURCE=${ORVANTA_SOURCE:-$orv_root} ORVANTA_BIN=${ORVANTA_BIN:-$orv_build/bin}

# Copies the project's prefix into the seat. Tests running in the project's prefix meanwhile
# may add or remove files under its Temp folder; such a file missing from the copy does not
# matter, so the copy's complaints about them are ignored and the seat's Temp is emptied.
make_prefix() {
  [ -d "$seat" ] && WINEPREFIX="$seat" wineserver -k >/dev/null 2>&1
  rm -rf "$seat"
  mkdir -p "$seat"
  cp -al "$orv_prefix/." "$seat/" 2>/dev/null
  [ -f "$seat/system.reg" ] || { echo "seat $name: could not copy $orv_prefix" >&2; return 1; }
  rm -rf "$seat"/drive_c/users/*/Temp/*
  local f
  while IFS= read -r -d '' f; do
    cp -p --remove-destination "$orv_prefix/$f" "$seat/$f" 2>/dev/null || rm -f "$seat/$f"
  done < <(cd "$seat" && find . -type f ! -regex '.*\.\(dll\|exe\|drv\|sys\|nls\|ocx\|cpl\|acm\|tlb\|vxd\|ds\|com\)' -print0)
}

# A seat that CTest killed at its time-out cannot stop its wineserver; it ends 30 s after its
# last program (see below), and the next run of the seat ends it at once.
stop() {
  WINEPREFIX="$seat" wineserver -k >/dev/null 2>&1 || true
  if [ -n "$orv_desktop_pid" ]; then
    kill "$orv_desktop_pid" 2>/dev/null || true
    wait "$orv_desktop_pid" 2>/dev/null || true
  fi
  if [ -n "$orv_xvfb_pid" ]; then
    kill "$orv_xvfb_pid" 2>/dev/null || true
    wait "$orv_xvfb_pid" 2>/dev/null || true
  fi
}
trap stop EXIT
trap 'exit 143' TERM INT HUP

unset DISPLAY
orv_xvfb_start || exit 1
if [ "${ORV_SEAT_DESKTOP:-}" = 1 ]; then
  orv_desktop_start || exit 1
fi
orv_prefix_ready || exit 1
make_prefix || exit 1
export WINEPREFIX="$seat"
orv_wineserver_start 30
if [ -n "${ORV_SEAT_WINDOWS:-}" ]; then
  wine reg add 'HKCU\Software\Wine' /v Version /d "$ORV_SEAT_WINDOWS" /f >/dev/null 2>&1 ||
    { echo "seat $name: could not set the Windows version $ORV_SEAT_WINDOWS" >&2; exit 1; }
fi
"$@"
