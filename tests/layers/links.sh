#!/usr/bin/env bash
# The layers by their symbols: every function or object a library of the
# project uses and another of its libraries defines must come from the
# library itself or from one it links, directly or through those (the link
# graph the CMakeLists give). The programs link every library at once, so an
# upward call would still link there; this names it.
# Arguments: NAME=ARCHIVE=LINKED,LINKED,... for each library (names of
# system libraries in LINKED are ignored).
# Prints one line per symbol taken from a library not linked; fails when there is one.
set -euo pipefail
export LC_ALL=C
declare -A archive linked
for arg in "$@"; do
  IFS='=' read -r name file list <<< "$arg"
  archive[$name]=$file
  linked[$name]=${list//,/ }
done

# NAME and every library it links, through the others.
reach() {
  local -A seen=()
  local todo=("$1") name next
  while [ ${#todo[@]} -gt 0 ]; do
    name=${todo[0]} todo=("${todo[@]:1}")
    [ -n "${seen[$name]:-}" ] && continue
    seen[$name]=1
    for next in ${linked[$name]:-}; do
      [ -n "${archive[$next]:-}" ] && todo+=("$next")
    done
  done
  echo " ${!seen[*]} "
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The symbols each library defines for others (member headers have one field).
for name in "${!archive[@]}"; do
  nm -g -P --defined-only "${archive[$name]}" | awk -v lib="$name" 'NF >= 2 {print $1, lib}'
done | sort -u > "$work/defined"

faults=0
for name in $(printf '%s\n' "${!archive[@]}" | sort); do
  allowed=$(reach "$name")
  # What the library uses and does not define itself, with who defines it.
  nm -P --undefined-only "${archive[$name]}" | awk 'NF >= 2 {print $1}' | sort -u > "$work/used"
  awk -v lib="$name" '$2 == lib {print $1}' "$work/defined" | sort -u > "$work/own"
  comm -23 "$work/used" "$work/own" | join - "$work/defined" > "$work/from" || true
  while read -r symbol from; do
    echo "$name: uses $(c++filt <<< "$symbol" 2>/dev/null || echo "$symbol") of $from, which it does not link"
    faults=$((faults + 1))
  done < <(awk -v allowed="$allowed" '
      { if (index(allowed, " " $2 " ")) ok[$1] = 1; else from[$1] = $2 }
      END { for (s in from) if (!(s in ok)) print s, from[s] }' "$work/from" | sort)
done

if [ "$faults" -ne 0 ]; then
  echo "$faults symbol(s) taken from a library not linked"
  exit 1
fi
echo "every library takes its symbols from itself and the libraries it links"
