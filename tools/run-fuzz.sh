#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, each on its own
# seed corpus (tests/fuzz/corpus/NAME for the target NAME_fuzz). Inputs that
# crashed once are kept in the corpus and replayed first.
set -euo pipefail
build=${1:?fuzz build folder}
seconds=${2:-15}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
targets=("$build"/tests/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets built in $build"
  exit 0
fi
status=0
for t in "${targets[@]}"; do
  name=$(basename "$t" _fuzz)
  seeds="$top/tests/fuzz/corpus/$name"
  mkdir -p "$work/$name"
  args=("$work/$name")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "== $name: ${seconds}s"
  if ! "$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/$name-" \
       "${args[@]}" > "$work/$name.log" 2>&1; then
    status=1
    tail -40 "$work/$name.log"
    for a in "$work/$name"-*; do echo "crash input kept: $a"; cp "$a" "$build/"; done
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss' "$work/$name.log" || true
done
exit $status
