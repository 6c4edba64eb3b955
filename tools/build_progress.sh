# Sourced by the set-up and the fuzz script: a CMake build that shows how far it has come.
#   orv_build_with_progress FOLDER LABEL JOBS
# Prints "LABEL: NN% (what it builds)" each tenth of the way (at most one line in 2 s), every
# compiler error and warning in full, and the time taken; on a tree that is up to date it prints
# nothing. Returns the build's exit code.
orv_build_with_progress() {
  local folder=$1 label=$2 jobs=$3 start=$SECONDS line pct shown=-1 built=0 last=$SECONDS
  local done_re='^\[ *([0-9]+)%\] (Building|Linking) [A-Za-z+ ]* (.*)$'
  cmake --build "$folder" -j"$jobs" -- --no-print-directory 2>&1 | {
    while IFS= read -r line; do
      if [[ $line =~ $done_re ]]; then
        built=1
        pct=${BASH_REMATCH[1]}
        if [ $((pct / 10)) -gt "$shown" ] && [ $((SECONDS - last)) -ge 2 ]; then
          shown=$((pct / 10))
          last=$SECONDS
          echo "$label: $pct% (${BASH_REMATCH[3]##*/})"
        fi
      elif [[ $line == *error:* || $line == *warning:* || $line == *"undefined reference"* ||
              $line == *"*** "* || $line == "CMake Error"* ]]; then
        printf '%s\n' "$line"
      fi
    done
    [ $built -eq 0 ] || echo "$label: built in $((SECONDS - start)) s"
  }
  return "${PIPESTATUS[0]}"
}
