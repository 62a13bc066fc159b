#!/usr/bin/env bash
# The layer check over a small tree that breaks each rule once, and over the
# same tree mended: it must name every broken include and pass the mended one.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/includes.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

put() { mkdir -p "$(dirname "$tree/$1")"; printf '%s\n' "${@:2}" > "$tree/$1"; }
# A sound tree: each folder includes itself and folders below it, each
# implementation its own system or library headers.
put common/Bytes.h '#pragma once' '#include <cstdint>'
put platform/Storage.h '#pragma once' '#include "common/Bytes.h"'
put platform/UiHost.h '#pragma once' '#include <string>'
put platform/posix/PosixStorage.h '#pragma once' '#include <unistd.h>' '#include "platform/Storage.h"'
put platform/win32/Win32Host.h '#pragma once' '#include <windows.h>' '#include "platform/UiHost.h"'
put platform/headless/HeadlessHost.h '#pragma once' '#include "platform/UiHost.h"'
put platform/compressed/GzipCodec.cpp '#include <zlib.h>' '#include "platform/Storage.h"'
put drives/Transfer.h '#pragma once' '#include "platform/Storage.h"'
put zonari/Volume.h '#pragma once' '#include "drives/Transfer.h"'
put init/LayoutWriter.h '#pragma once' '#include "zonari/Volume.h"'
put outcomes/Outcomes.h '#pragma once' '#include "init/LayoutWriter.h"' '#include "common/Bytes.h"'
put desktop/Browser.h '#pragma once' '#include "platform/UiHost.h"' '#include "outcomes/Outcomes.h"'
put cli/Cli.h '#pragma once' '#include <vector>' '#include "outcomes/Outcomes.h"'
put app/WinMain.cpp '#include <windows.h>' '#include "platform/win32/Win32Host.h"' \
    '#include "desktop/Browser.h"'
# Each of these breaks one rule.
bad=(
  "drives/Bad1.cpp|#include <windows.h>"                           # a system header in the core
  "drives/Bad2.cpp|#  include <sys/stat.h>"                        # ... however it is spaced
  "zonari/Bad3.cpp|#include \"outcomes/Outcomes.h\""              # up the layers
  "drives/Bad4.cpp|#include \"zonari/Volume.h\""                  # up by one
  "platform/Bad5.h|#include \"drives/Transfer.h\""                # a seam above the core
  "common/Bad6.h|#include \"platform/Storage.h\""                 # the ground floor on a seam
  "init/Bad7.cpp|#include \"platform/posix/PosixStorage.h\""      # the core choosing an implementation
  "desktop/Bad8.cpp|#include \"platform/headless/HeadlessHost.h\"" # a controller choosing one
  "outcomes/Bad9.h|#include \"platform/UiHost.h\""                # the UI host outside desktop/
  "cli/Bad10.cpp|#include \"desktop/Browser.h\""                  # the front ends in each other
  "desktop/Bad11.cpp|#include \"cli/Cli.h\""
  "desktop/Bad12.cpp|#include <windows.h>"                        # a system header in a controller
  "platform/compressed/Bad13.cpp|#include <unistd.h>"            # compressed: its libraries only
  "platform/headless/Bad14.cpp|#include \"platform/posix/PosixStorage.h\"" # one implementation in another
  "zonari/Bad15.cpp|#include \"Volume.h\""                        # an include without its folder
  "zonari/extra/Bad16.cpp|#include \"zonari/Volume.h\""           # a folder with no place
)
for entry in "${bad[@]}"; do put "${entry%%|*}" "${entry#*|}"; done

set +e
out=$(bash "$check" "$tree")
rc=$?
set -e
echo "$out"
[ "$rc" -ne 0 ] || { echo "FAIL: a tree with broken includes passed"; exit 1; }
for entry in "${bad[@]}"; do
  file=${entry%%|*}
  grep -q "^$file: " <<< "$out" || { echo "FAIL: $file not named"; exit 1; }
done
# Only the broken files are named: none of the sound tree's includes.
named=$(grep -c '^[^ ]*: ' <<< "$out")
[ "$named" -eq "${#bad[@]}" ] || { echo "FAIL: $named lines for ${#bad[@]} broken files"; exit 1; }

for entry in "${bad[@]}"; do rm "$tree/${entry%%|*}"; done
bash "$check" "$tree" || { echo "FAIL: the mended tree did not pass"; exit 1; }
