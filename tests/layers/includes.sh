#!/usr/bin/env bash
# The layers, read from the includes of every source file under ROOT:
#   core (common/, drives/, zonari/, init/): no controller, no command line,
#     no seam implementation, no UI host, no system header;
#   controllers (app/, zonari/Browser*, init/InitDialog*) and the command
#     line (cli/): no seam implementation, no system header, and neither
#     includes the other;
#   seams (platform/*.h): only other seams and the standard library.
# Seam implementations (platform/win32, posix, headless) and the Win32 entry
# point (app/WinMain.cpp) are where the system is reached; they are not read.
# Prints one line per include that breaks a rule; fails when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

# The C++ standard library; any other <...> header is the system's.
standard=" algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono
  cinttypes climits clocale cmath compare concepts condition_variable csignal cstdarg cstddef
  cstdint cstdio cstdlib cstring ctime cwchar cwctype deque exception filesystem format
  forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
  iterator limits list locale map memory mutex new numbers numeric optional ostream queue random
  ranges ratio regex set source_location span sstream stack stdexcept streambuf string
  string_view system_error thread tuple type_traits typeindex typeinfo unordered_map
  unordered_set utility valarray variant vector version"
standard=" $(echo $standard) "

layer_of() {
  case "$1" in
    app/WinMain.cpp | platform/win32/* | platform/posix/* | platform/headless/* | platform/compressed/*) echo system ;;
    platform/*) echo seam ;;
    cli/*) echo cli ;;
    app/* | zonari/Browser* | init/InitDialog*) echo controller ;;
    common/* | drives/* | zonari/* | init/*) echo core ;;
    *) echo other ;;
  esac
}

# What an included name is: a layer, the UI host, or a system header.
kind_of() {
  local name=$1 angled=$2
  if [ "$angled" = 1 ]; then
    case "$standard" in *" $name "*) echo standard ;; *) echo "system header" ;; esac
    return
  fi
  case "$name" in
    platform/UiHost.h) echo "UI host" ;;
    platform/win32/* | platform/posix/* | platform/headless/* | platform/compressed/*) echo "seam implementation" ;;
    *) layer_of "$name" ;;
  esac
}

allowed() {  # layer, kind
  case "$1:$2" in
    *:standard) return 0 ;;
    core:core | core:seam) return 0 ;;
    controller:controller | controller:core | controller:seam | controller:"UI host") return 0 ;;
    cli:cli | cli:core | cli:seam) return 0 ;;
    seam:seam | seam:"UI host") return 0 ;;
  esac
  return 1
}

describe() {
  case "$1" in
    core) echo "the core" ;; controller) echo "a controller" ;; cli) echo "the command line" ;;
    seam) echo "a seam" ;; *) echo "a $1" ;;
  esac
}

faults=0
while IFS= read -r file; do
  layer=$(layer_of "$file")
  case "$layer" in system | other) continue ;; esac
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
      name=${BASH_REMATCH[1]} angled=1
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      name=${BASH_REMATCH[1]} angled=0
    else
      continue
    fi
    kind=$(kind_of "$name" "$angled")
    if ! allowed "$layer" "$kind"; then
      echo "$file: includes $name ($(describe "$layer") may not include $(describe "$kind"))"
      faults=$((faults + 1))
    fi
  done < "$file"
done < <(find common drives zonari init app cli platform -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ "$faults" -ne 0 ]; then
  echo "$faults include(s) cross the layers"
  exit 1
fi
echo "every include keeps to its layer"
