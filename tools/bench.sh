#!/usr/bin/env bash
# Start-up, idle CPU and memory of orvanta.exe against a floor program (hidden window, tray icon,
# 250 ms timer), side by side in one run under Wine on the simulated service, for 2 and 200
# entries, and the exit with 2 and with 200 entries (right after the start and after 2 s of
# running); then the idle figures with one connection up and the window hidden, with the line
# dialed by the program and with a line opened outside it and adopted: Wine server requests per
# minute by kind (counted in a trace of a server of their own) and the processor time ratio in
# windows of their own, each on a fresh start of both, with the processor time of the scan's own
# service call. Not a test: it prints figures.
#   bash tools/bench.sh [all|startup|idle]     (default all)
# BENCH_ONLY=exit measures the exit alone in the start-up part. BENCH_IDLE_SECONDS (default 60)
# sets the start-up part's idle window; BENCH_COUNT_SECONDS (default 60) the request count's
# window; BENCH_CPU_WINDOWS (default 3) and BENCH_CPU_SECONDS (default 120) the processor time
# windows, whose median ratio is printed (0 windows: none); BENCH_LINES (default "dialed
# adopted") the kinds of line measured.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
part=${1:-all}
case "$part" in all|startup|idle) ;; *) echo "usage: bash tools/bench.sh [all|startup|idle]" >&2; exit 2 ;; esac
"$here/setup.sh"
source "$here/wineenv.sh"
had_display=${DISPLAY:-}
orv_wine_start
main_prefix=$WINEPREFIX
trace_prefix="$orv_build/wineprefix-trace"
stop_all() {
  WINEPREFIX="$trace_prefix" wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$main_prefix" orv_wine_stop
}
trap stop_all EXIT
# The desktop of the demo: without a window manager, Wine waits about 2 s for one whenever a
# window hides, which would swamp the exit figures.
[ -n "$had_display" ] || [ "$part" = idle ] || orv_desktop_start
cmake --build "$orv_build" -j"$(nproc)" --target orvanta orvanta0 orvstr orvanta1 rassim rassim_cli orvfloor orvbench \
  orvidle >/dev/null
cd "$orv_build/bin"

if [ "$part" != idle ]; then
  BENCH_IDLE_SECONDS=${BENCH_IDLE_SECONDS:-60} BENCH_ONLY=${BENCH_ONLY:-} wine orvbench.exe
fi
[ "$part" = startup ] && exit 0

count_seconds=${BENCH_COUNT_SECONDS:-60}
cpu_windows=${BENCH_CPU_WINDOWS:-3}
cpu_seconds=${BENCH_CPU_SECONDS:-120}

# The idle figures run on a copy of the project's prefix, whose server (its own, since a server
# serves one prefix) traces every request while the requests are counted; the processes are told
# apart by the trace itself. They run from a copy of the built files, so that the processor time
# of the program is read from its own process even while the tests run the one in bin/.
if [ ! -f "$trace_prefix/system.reg" ]; then
  rm -rf "$trace_prefix"
  cp -a "$main_prefix" "$trace_prefix"
fi
bench_bin="$orv_build/bench-bin"
rm -rf "$bench_bin"
mkdir -p "$bench_bin"
for f in orvanta.exe orvanta0.dll orvanta1.dll orvstr.dll rassim.dll rassim.exe orvfloor.exe orvidle.exe; do
  cp "$orv_build/bin/$f" "$bench_bin/"
done
cd "$bench_bin"
export WINEPREFIX="$trace_prefix"

# Prints the requests per minute of the window that orvidle marked in trace $1, orvidle's output
# in $2, for a window of $3 seconds.
report_requests() {
  local trace=$1 out=$2 seconds=$3 program floor driver scans
  program=$(sed -n 's/.*program=\([0-9a-f]*\).*/\1/p' "$out")
  floor=$(sed -n 's/.*floor=\([0-9a-f]*\).*/\1/p' "$out")
  driver=$(sed -n 's/.*driver=\([0-9a-f]*\).*/\1/p' "$out")
  scans=$(sed -n 's/^scans \([0-9]*\)/\1/p' "$out")
  local counts scan
  counts=$(LC_ALL=C awk -v subjects="orvanta=$program floor=$floor" -v begin=orvidle-window-begin -v end=orvidle-window-end \
               -f "$here/bench/requests.awk" "$trace")
  scan=$(LC_ALL=C awk -v subjects="scan=$driver" -v begin=orvidle-scan-begin -v end=orvidle-scan-end \
             -f "$here/bench/requests.awk" "$trace" | awk '{n += $4} END {print n + 0}')
  LC_ALL=C awk -v seconds="$seconds" -v scan="$scan" -v scans="${scans:-0}" '
    { per[$1 " " $3] += $4; total[$1] += $4; thread[$1 " " $2] += $4; kinds[$3] = 1 }
    END {
      m = 60 / seconds
      perscan = scans ? scan / scans : 0
      printf "    orvanta %6.0f   (its own thread %.0f, other threads %.0f)\n", total["orvanta"] * m,
             thread["orvanta main"] * m, thread["orvanta other"] * m
      printf "    floor   %6.0f\n", total["floor"] * m
      writes = per["orvanta set_key_value"] * m
      printf "    scan    %6.1f   (%.1f a scan, one every 8 s: the enumeration and, where the service counts traffic, the line statistics)\n", perscan * 7.5, perscan
      printf "    counter writes %.1f\n", writes
      printf "    goal: orvanta <= floor + scan + counter writes = %.0f\n", total["floor"] * m + perscan * 7.5 + writes
      printf "    %-28s %8s %8s\n", "by kind", "orvanta", "floor"
      for (k in kinds) printf "    %-28s %8.1f %8.1f\n", k, per["orvanta " k] * m, per["floor " k] * m | "sort -k2,2nr"
    }' <<<"$counts"
  sed -n 's/^load /    load average (1, 5, 15 min): /p' "$out"
}

for line in ${BENCH_LINES:-dialed adopted}; do
  case $line in
    dialed) what="the line dialed by the program" ;;
    adopted) what="a line opened outside (rassim dial) and adopted" ;;
  esac
  echo "idle, window hidden, $what"
  echo "  Wine server requests per minute ($count_seconds s, traced server):"
  trace="$orv_build/bench-trace-$line.txt"
  out="$orv_build/bench-trace-$line.out"
  (
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    wineserver -f -p -d1 2>"$trace" &
    sleep 1
    wine orvidle.exe count "$line" "$count_seconds" >"$out" || true
    wineserver -k >/dev/null 2>&1 || true
    wait
  )
  if grep -q '^program=' "$out"; then
    report_requests "$trace" "$out" "$count_seconds"
  else
    sed 's/^/    /' "$out"
  fi
  if [ "$cpu_windows" -gt 0 ]; then
    echo "  processor time, $cpu_windows windows of $cpu_seconds s:"
    wineserver -p >/dev/null 2>&1 || true
    wine orvidle.exe cpu "$line" "$cpu_windows" "$cpu_seconds" || true
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
done
