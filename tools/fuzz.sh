#!/usr/bin/env bash
# Builds the native fuzzers (tests/fuzz, clang -m32 with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs them:
#   tools/fuzz.sh [TARGET|all] [SECONDS]
# Each target first replays its kept inputs (tests/fuzz/corpus/TARGET: seeds and the inputs of
# every fault found so far; the phonebook target also the phonebook fixtures), then fuzzes for
# SECONDS (default 60; 0 replays only), with tests/fuzz/TARGET.dict as its dictionary when there
# is one. Several targets run side by side. The grown corpus stays
# in build-fuzz/corpus/TARGET; an input that breaks a target lands in build-fuzz/findings/TARGET/
# and the exit code is non-zero. Once the fault is fixed, keep the input in tests/fuzz/corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${ORVANTA_FUZZ_BUILD:-$root/build-fuzz}
all_targets=(time rate number phone phonebook)
target=${1:-all}
seconds=${2:-60}

if [ "$target" = all ]; then
  targets=("${all_targets[@]}")
elif [[ " ${all_targets[*]} " == *" $target "* ]]; then
  targets=("$target")
else
  echo "usage: tools/fuzz.sh [$(IFS='|'; echo "${all_targets[*]}")|all] [SECONDS]" >&2
  exit 2
fi

if [ ! -f "$work/CMakeCache.txt" ]; then
  echo "fuzz: configuring $work"
  cmake -S "$root/tests/fuzz" -B "$work" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None >/dev/null
fi
source "$root/tools/build_progress.sh"
orv_build_with_progress "$work" "fuzz build" "${ORVANTA_FUZZ_JOBS:-8}"

# Kept inputs of a target: its folder in the repository, and for the phonebook every fixture.
# A target without a folder of its own has none (a failing find would end the list early, and a
# replay without inputs would fuzz without end).
kept_inputs() {
  if [ -d "$root/tests/fuzz/corpus/$1" ]; then
    find "$root/tests/fuzz/corpus/$1" -type f
  fi
  if [ "$1" = phonebook ]; then
    find "$root/tests/fixtures" "$root/tools" -name '*.pbk' -type f
  fi
}

run_target() {
  local t=$1 bin="$work/fuzz_$1" log="$work/logs/$1.log"
  local corpus="$work/corpus/$t" seeds="$work/seeds/$t" findings="$work/findings/$t/"
  mkdir -p "$corpus" "$seeds" "$findings" "$work/logs"
  rm -f "$seeds"/*
  local inputs=()
  mapfile -t inputs < <(kept_inputs "$t")
  cp "${inputs[@]}" "$seeds"/ 2>/dev/null || true
  : > "$log"
  # Replay: every kept input once, no mutation. Without any input libFuzzer would fuzz without
  # end instead, so an empty list replays nothing.
  if [ ${#inputs[@]} -gt 0 ] && ! "$bin" -artifact_prefix="$findings" "${inputs[@]}" >>"$log" 2>&1; then
    echo "fuzz $t: a kept input fails (see $log)"
    return 1
  fi
  [ "$seconds" -gt 0 ] || { echo "fuzz $t: ${#inputs[@]} kept inputs pass"; return 0; }
  local status=0 dict=()
  [ -f "$root/tests/fuzz/$t.dict" ] && dict=(-dict="$root/tests/fuzz/$t.dict")
  "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings" \
         -timeout=10 -rss_limit_mb=1024 "${dict[@]}" "$corpus" "$seeds" >>"$log" 2>&1 || status=$?
  local runs rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ $status -ne 0 ]; then
    echo "fuzz $t: FAULT found after ${runs:-?} executions; input in $findings (log $log)"
    grep -m3 -E 'check failed|ERROR: |runtime error' "$log" | sed 's/^/  /' || true
    return 1
  fi
  echo "fuzz $t: ${#inputs[@]} kept inputs pass; $runs executions in ${seconds}s, $rate/s," \
       "corpus $(find "$corpus" -type f | wc -l) inputs"
}

pids=()
for t in "${targets[@]}"; do
  run_target "$t" & pids+=($!)
done
status=0
for p in "${pids[@]}"; do
  wait "$p" || status=1
done
exit $status
