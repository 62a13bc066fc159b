#!/usr/bin/env bash
# The layers, read from the includes of every source file under ROOT. A folder
# is a layer; it includes itself and the folders below it, nothing else:
#
#   app/                         the Win32 entry point: makes the host, runs the main window
#   desktop/        cli/         the front ends (never each other)
#   outcomes/                    results -> message texts
#   init/                        the core, from the top: layout planning and writing,
#   zonari/                        the zonari filesystem,
#   drives/                        drives, images and transfers
#   platform/                    the seams
#   platform/win32 posix headless compressed archive   implementations of the seams
#   common/                      the ground floor
#
# An implementation of the seams sees only the seams, common/ and itself; only
# app/ chooses one by its headers (the command line links the system's, and
# the tests link what they need; tests/ and tools/ are not read). Besides:
#   - the UI host (platform/UiHost.h) is for desktop/, the implementations of
#     it (win32, headless) and app/;
#   - <...> headers outside the C++ standard library are for platform/win32,
#     platform/posix and app/; platform/compressed may include the headers of
#     its codec libraries (compressed_libraries below) and no other, and
#     platform/archive those of libarchive.
# An include names its folder ("zonari/Volume.h"); a folder not in the table
# below is refused, so a new one is given its place before it is used.
# Prints one line per include that breaks a rule; fails when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

# The folders each folder may include besides itself.
declare -A below=(
  [common]=""
  [platform]="common"
  [platform/win32]="platform common"
  [platform/posix]="platform common"
  [platform/headless]="platform common"
  [platform/compressed]="platform common"
  [platform/archive]="platform common"
  [drives]="platform common"
  [zonari]="drives platform common"
  [init]="zonari drives platform common"
  [outcomes]="init zonari drives platform common"
  [desktop]="outcomes init zonari drives platform common"
  [cli]="outcomes init zonari drives platform common"
  [app]="desktop outcomes init zonari drives platform platform/win32 common"
)
ui_host_users=" desktop platform/win32 platform/headless app "
system_header_users=" platform/win32 platform/posix app "
compressed_libraries=" zlib.h lzma.h zstd.h "
archive_libraries=" archive.h archive_entry.h zlib.h "

# The C++ standard library; any other <...> header is the system's or a library's.
standard=" algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono
  cinttypes climits clocale cmath compare concepts condition_variable csignal cstdarg cstddef
  cstdint cstdio cstdlib cstring ctime cwchar cwctype deque exception filesystem format
  forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
  iterator limits list locale map memory mutex new numbers numeric optional ostream queue random
  ranges ratio regex set source_location span sstream stack stdexcept streambuf string
  string_view system_error thread tuple type_traits typeindex typeinfo unordered_map
  unordered_set utility valarray variant vector version"
standard=" $(echo $standard) "

# Why FOLDER may not include NAME (angled when ANGLED is 1); nothing when it may.
refusal() {
  local folder=$1 name=$2 angled=$3 target
  if [ "$angled" = 1 ]; then
    case "$standard" in *" $name "*) return 0 ;; esac
    case "$system_header_users" in *" $folder "*) return 0 ;; esac
    if [ "$folder" = platform/archive ]; then
      case "$archive_libraries" in *" $name "*) return 0 ;; esac
      echo "platform/archive/ may include only the headers of libarchive"
      return 0
    fi
    if [ "$folder" = platform/compressed ]; then
      case "$compressed_libraries" in *" $name "*) return 0 ;; esac
      echo "platform/compressed/ may include only the headers of its codec libraries"
      return 0
    fi
    echo "a system header is only for platform/win32/, platform/posix/ and app/"
    return 0
  fi
  if [ "$name" = platform/UiHost.h ]; then
    case "$ui_host_users" in *" $folder "*) return 0 ;; esac
    echo "the UI host is only for desktop/"
    return 0
  fi
  case "$name" in
    */*) target=${name%/*} ;;
    *) echo "an include names its folder"; return 0 ;;
  esac
  [ "$target" = "$folder" ] && return 0
  case " ${below[$folder]} " in *" $target "*) return 0 ;; esac
  if [ -z "${below[$target]+known}" ]; then
    echo "$target/ is not a folder of the layers"
  else
    echo "$folder/ may include only itself${below[$folder]:+ and ${below[$folder]}}"
  fi
}

faults=0
while IFS= read -r file; do
  folder=${file%/*}
  if [ -z "${below[$folder]+known}" ]; then
    echo "$file: $folder/ is not a folder of the layers (give it a place in tests/layers/includes.sh)"
    faults=$((faults + 1))
    continue
  fi
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
      name=${BASH_REMATCH[1]} angled=1
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      name=${BASH_REMATCH[1]} angled=0
    else
      continue
    fi
    why=$(refusal "$folder" "$name" "$angled")
    if [ -n "$why" ]; then
      echo "$file: includes $name ($why)"
      faults=$((faults + 1))
    fi
  done < "$file"
done < <(find "${!below[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort -u)

if [ "$faults" -ne 0 ]; then
  echo "$faults include(s) cross the layers"
  exit 1
fi
echo "every include keeps to its layer"
