# Sourced by the run and test scripts: the project's Wine prefix, a locale (Cyrillic by default), a display
# (a private Xvfb when there is none) and one persistent wineserver for the length of the run.
# Call orv_wine_stop when done; it stops only what this script started.
orv_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
orv_build=${ORVANTA_BUILD:-$orv_root/build}
# The project's prefix; tools/seat.sh copies it for the tests that run in a seat of their own.
orv_prefix="$orv_build/wineprefix"
export WINEPREFIX="$orv_prefix"
export WINEDEBUG=-all
export WINEARCH=win32
# The locale sets the ANSI code page and the user's language that the program chooses its
# language from: ru_RU.UTF-8 (code page 1251, Russian) unless ORV_SEAT_LOCALE names another,
# e.g. en_US.UTF-8 (code page 1252, English).
export LANG=${ORV_SEAT_LOCALE:-ru_RU.UTF-8} LC_ALL=${ORV_SEAT_LOCALE:-ru_RU.UTF-8}
export WINEDLLOVERRIDES="mscoree,mshtml="
orv_xvfb_pid=
orv_desktop_pid=

# Starts a private Xvfb on a free display and exports DISPLAY. The server itself picks the
# number (-displayfd), so that runs starting at the same moment cannot pick the same one.
orv_xvfb_start() {
  local numfile n=
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  orv_xvfb_pid=$!
  for _ in $(seq 200); do
    n=$(tr -dc 0-9 <"$numfile")
    [ -n "$n" ] && break
    kill -0 "$orv_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$numfile"
  if [ -z "$n" ]; then
    echo "wine: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
}

# Creates the project's prefix when it is missing and makes the test programs' windows
# unmanaged in it. Everything is written before a persistent wineserver starts, so the files on
# disk hold it when tools/seat.sh copies them. Serialised by a lock: seats started side by side
# by CTest may all find the prefix missing.
orv_prefix_ready() {
  [ -f "$orv_prefix/system.reg" ] && [ -f "$orv_prefix/.orv-unmanaged-tests" ] && return 0
  mkdir -p "$orv_build"
  (
    flock 9
    if [ ! -f "$orv_prefix/system.reg" ]; then
      echo "wine: creating prefix $orv_prefix (about 10 s)"
      WINEPREFIX="$orv_prefix" wineboot -i >/dev/null 2>&1 || true
      WINEPREFIX="$orv_prefix" wineserver -w
    fi
    # The test programs' own windows are not managed: with no window manager on the display, Wine
    # otherwise waits about 2 s for one on every top-level window that is hidden or destroyed (each
    # message box, each dialog). The programs they start keep the default.
    if [ ! -f "$orv_prefix/.orv-unmanaged-tests" ]; then
      local reg="$orv_prefix/orv-unmanaged-tests.reg" t
      printf 'REGEDIT4\r\n' >"$reg"
      for t in test_platform test_common test_formats test_store test_shell test_engine test_tariff \
               test_rassim test_settings; do
        printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s.exe\\X11 Driver]\r\n"Managed"="N"\r\n' "$t" >>"$reg"
      done
      WINEPREFIX="$orv_prefix" wine regedit /S "$(WINEPREFIX="$orv_prefix" winepath -w "$reg")" </dev/null >/dev/null 2>&1 &&
        WINEPREFIX="$orv_prefix" wineserver -w && touch "$orv_prefix/.orv-unmanaged-tests"
    fi
  ) 9>"$orv_build/.wineprefix.lock"
}

# Starts the persistent wineserver of $WINEPREFIX and Wine's own service processes, detached
# from our output: started by the first test instead, they would inherit its pipes and keep
# CTest waiting until the wineserver ends. With an argument the server ends that many seconds
# after its last program, as Wine's service processes then do.
orv_wineserver_start() {
  wineserver -p${1:-} >/dev/null 2>&1 || true
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

orv_wine_start() {
  if [ -z "${DISPLAY:-}" ]; then
    orv_xvfb_start
  fi
  orv_prefix_ready
  orv_wineserver_start
}

# Starts icewm on $DISPLAY: caption bars, and a taskbar at the bottom with a system tray at
# its right end, as on Windows. Wine then docks tray icons there instead of showing its own tray
# window at the top left, and a window that hides no longer waits about 2 s for a window
# manager that is not there. Its settings live in build/icewm/; returns once it manages the
# screen.
orv_desktop_start() {
  local cfg="$orv_build/icewm/display${DISPLAY#:}"   # one per display: seats start side by side
  mkdir -p "$cfg"
  cat >"$cfg/preferences" <<'PREFS'
TaskBarAtTop=0
TaskBarShowWorkspaces=0
TaskBarShowClock=1
TaskBarShowAPMStatus=0
TaskBarShowCPUStatus=0
TaskBarShowMEMStatus=0
TaskBarShowNetStatus=0
TaskBarShowMailboxStatus=0
TaskBarShowShowDesktopButton=0
TaskBarShowCollapseButton=0
TaskBarEnableSystemTray=1
ShowTaskBar=1
ClickToFocus=1
FocusOnAppRaise=1
RequestFocusOnAppRaise=1
ShowPopupsAbovePointer=0
ShowWorkspaceStatus=0
PREFS
  printf 'Theme="win95/default.theme"\n' >"$cfg/theme"
  ICEWM_PRIVCFG="$cfg" icewm >/dev/null 2>&1 &
  orv_desktop_pid=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$orv_desktop_pid" 2>/dev/null || { echo "desktop: icewm did not start" >&2; orv_desktop_pid=; return 1; }
    sleep 0.05
  done
  # The tray takes its selection once the taskbar is up.
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"SystemTray"' && break
    sleep 0.05
  done
}

orv_wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$orv_desktop_pid" ]; then
    kill "$orv_desktop_pid" 2>/dev/null || true
    wait "$orv_desktop_pid" 2>/dev/null || true
    orv_desktop_pid=
  fi
  if [ -n "$orv_xvfb_pid" ]; then
    kill "$orv_xvfb_pid" 2>/dev/null || true
    wait "$orv_xvfb_pid" 2>/dev/null || true
  fi
}
