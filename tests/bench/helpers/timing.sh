# What the benchmarks share (sourced, not run): a work folder removed at the
# end with the loop device over it detached, timed runs, and the figures.
#   bench_workdir DIR       works in DIR (made, and removed at the end); a
#                           loop device put in $LOOP is detached then
#   elapsed CMD...          runs CMD, prints its seconds (1e9 when it failed)
#   once TARGET CMD...      one timed run, TARGET (unless "none") removed and
#                           the caches synced first; drop_drive_cache, if a
#                           script defines it, runs before the clock starts
#   best_of "A" "B"         the two "TARGET CMD..." runs take turns RUNS times,
#                           so that a drifting cache favours neither; the best
#                           seconds of each in TA and TB
#   min A B, mbs SECONDS (MB/s of SIZE_MB), ratio TA TB (TB / TA)
#   rss CMD...              its peak memory (maximum resident set, KiB)
#   peak_table [GOAL]       the heading of the memory table; false, with a
#                           note, where /usr/bin/time is missing
#   peak_row WIDTH NAME "SMALL_CMD..." "BIG_CMD..."
#                           one line of the memory table: the peak of a small
#                           and of a big run, and how far apart they are

bench_workdir() {
  WORK=$1
  LOOP=""
  mkdir -p "$WORK"
  cd "$WORK" || exit 1
  trap bench_cleanup EXIT
}
bench_cleanup() {
  [ -n "$LOOP" ] && losetup -d "$LOOP"
  rm -rf "$WORK"
}

elapsed() {
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo 1e9; return; }
  t1=$(date +%s.%N)
  echo "$t0 $t1" | awk '{ print $2 - $1 }'
}
once() {
  local target=$1
  shift
  [ "$target" != none ] && rm -f "$target"
  sync  # earlier runs' dirty pages are not this run's cost
  if declare -F drop_drive_cache >/dev/null; then drop_drive_cache; fi
  elapsed "$@"
}
min() { echo "$1 $2" | awk '{ print ($1 < $2 ? $1 : $2) }'; }
mbs() { echo "$1" | awk -v mb="$SIZE_MB" '{ printf "%.0f", mb * 1.048576 / $1 }'; }
ratio() { echo "$1 $2" | awk '{ printf "%.2f", $2 / $1 }'; }
best_of() {
  TA=1e9
  TB=1e9
  for _ in $(seq "$RUNS"); do
    TB=$(min "$TB" "$(eval once $2)")
    TA=$(min "$TA" "$(eval once $1)")
  done
}
rss() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }'; }
peak_table() {
  [ -x /usr/bin/time ] || { echo "(install the time package for the memory figures)"; return 1; }
  echo
  echo "peak memory (maximum resident set, KiB): 64 MiB run vs ${SIZE_MB} MiB run${1:+ $1}"
}
peak_row() {
  local small big
  small=$(eval rss "$3")
  big=$(eval rss "$4")
  printf "%-${1}s %8s %8s  difference %s KiB\n" "$2" "$small" "$big" $((big - small))
}
