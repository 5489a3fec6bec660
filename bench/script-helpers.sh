# Shared helpers of the bench scripts: building the command line, timing a
# command, reading its peak memory, and medians. Sourced, not run.

# build_release BUILD-FOLDER TARGET...: configures a Release build of the
# repository without the window and builds the targets. The build's messages
# go to a log that is shown only when the build fails.
build_release() {
  local build=$1
  shift
  local log
  log=$(mktemp)
  if ! { cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPASDEPS_BUILD_BENCH=ON \
           -DPASDEPS_BUILD_GUI=OFF -DBUILD_TESTING=OFF &&
         cmake --build "$build" -j"${PASDEPS_JOBS:-2}" --target "$@"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# run_measured OUTFILE ERRFILE COMMAND...: runs COMMAND with standard output to
# OUTFILE and standard error to ERRFILE, and sets
#   MEASURED_STATUS  its exit status,
#   MEASURED_MS      its wall time in milliseconds (3 decimals),
#   MEASURED_RSS_KB  its peak resident memory in KiB (GNU time's %M; it
#                    covers the command's children too),
#   MEASURED_CPU_MS  its processor time, user and system, in milliseconds.
# GNU time wraps every command, so its small cost falls on both sides alike.
run_measured() {
  local out=$1 err=$2
  shift 2
  local rssfile start end
  rssfile=$(mktemp)
  start=$(date +%s%N)
  /usr/bin/time -q -f '%M %U %S' -o "$rssfile" "$@" >"$out" 2>"$err" && MEASURED_STATUS=0 || MEASURED_STATUS=$?
  end=$(date +%s%N)
  MEASURED_MS=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) / 1e6 }')
  read -r MEASURED_RSS_KB user system < <(tail -n 1 "$rssfile")
  MEASURED_CPU_MS=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", (u + s) * 1000 }')
  rm -f "$rssfile"
}

# median NUMBERS...: the median (mean of the middle two for an even count).
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR % 2) printf "%.3f", v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# max NUMBERS...
max() {
  printf '%s\n' "$@" | sort -g | tail -n 1
}

# mib KIB: KiB as MiB with one decimal.
mib() {
  awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}
