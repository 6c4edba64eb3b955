# Sourced by the run and test scripts: the project's Wine prefix, a Cyrillic locale, a display
# (a private Xvfb when there is none) and one persistent wineserver for the length of the run.
# Call orv_wine_stop when done; it stops only what this script started.
orv_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
orv_build=${ORVANTA_BUILD:-$orv_root/build}
export WINEPREFIX="$orv_build/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win32
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
orv_xvfb_pid=

orv_wine_start() {
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 91 140); do
      [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || break
    done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    orv_xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  wineserver -p >/dev/null 2>&1 || true
  # The test programs' own windows are not managed: with no window manager on the display, Wine
  # otherwise waits about 2 s for one on every top-level window that is hidden or destroyed (each
  # message box, each dialog). The programs they start keep the default.
  if [ ! -f "$WINEPREFIX/.orv-unmanaged-tests" ]; then
    local reg="$WINEPREFIX/orv-unmanaged-tests.reg" t
    printf 'REGEDIT4\r\n' >"$reg"
    for t in test_platform test_common test_formats test_store test_shell test_engine test_tariff \
             test_rassim test_settings; do
      printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s.exe\\X11 Driver]\r\n"Managed"="N"\r\n' "$t" >>"$reg"
    done
    wine regedit /S "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1 && touch "$WINEPREFIX/.orv-unmanaged-tests"
  fi
  # Start Wine's own service processes now, detached from our output: started by the first test
  # instead, they would inherit its pipes and keep CTest waiting until the wineserver ends.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

orv_wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$orv_xvfb_pid" ]; then
    kill "$orv_xvfb_pid" 2>/dev/null || true
    wait "$orv_xvfb_pid" 2>/dev/null || true
  fi
}
