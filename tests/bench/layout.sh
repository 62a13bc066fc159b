#!/usr/bin/env bash
# Times the two long jobs of the layout commands on image files:
#   guess: a volume where no product matches and every candidate takes all
#          three reads (4064 candidates, the worst case);
#   init:  the default plan of 7936/16/63 (36 full zonaris, 9182 sector writes).
# Usage: bash tests/bench/layout.sh BUILD_DIR|path/to/zxft [runs]
set -eu
Z="$(realpath "${1:-build}")"
[ -d "$Z" ] && Z="$Z/zxft"
RUNS="${2:-5}"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
cd "$T"

# One sector whose byte 5 (a CatHeader's Letter) is 'B', doubled up to 4096 sectors.
{ head -c 5 /dev/zero; printf B; head -c 506 /dev/zero; } > s
for _ in $(seq 12); do cat s s > s2; mv s2 s; done
mv s worst.img
# The table: A at cylinder 0 (so it reads the table itself, whose byte 5 is
# the high byte of A's size, 'A'), B at cylinder 1 (byte 5 'B' at every P),
# C at cylinder 2 (never a 'C'): three reads for every P and no match.
{ printf 'A\000\000\001\000A\000\000\000\000\000\000'
  printf 'B\001\000\001\000\001\000\000\000\000\000\000'
  printf 'C\002\000\001\000\001\000\000\000\000\000\000'
  head -c $((512 - 36)) /dev/zero; } | dd of=worst.img conv=notrunc status=none

ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
report() {  # name, then the times
  local name=$1; shift
  local sorted; sorted=$(printf '%s\n' "$@" | sort -n | tr '\n' ' ')
  echo "$name: runs (ms, sorted) $sorted"
}

times=()
for _ in $(seq "$RUNS"); do
  t0=$(date +%s%N)
  "$Z" guess worst.img --format raw --chs 4096/1/32 > out.txt || true
  times+=("$(ms "$t0")")
done
grep -qx "Not guessed." out.txt || { echo "guess found a product on the worst-case volume"; exit 1; }
report "guess, 4064 candidates x 3 reads" "${times[@]}"

times=()
for _ in $(seq "$RUNS"); do
  rm -f big.img; : > big.img
  t0=$(date +%s%N)
  "$Z" init big.img --format raw --chs 7936/16/63 --yes > out.txt
  times+=("$(ms "$t0")")
done
grep -q "Sectors written: 9182 of 9182" out.txt || { echo "init did not write the whole layout"; exit 1; }
report "init 7936/16/63, 9182 sector writes" "${times[@]}"
