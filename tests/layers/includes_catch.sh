#!/usr/bin/env bash
# The layer check over a small tree that breaks each rule once, and over the
# same tree mended: it must name every broken include and pass the mended one.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/includes.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{common,drives,zonari,init,app,cli,platform/posix}

put() { printf '%s\n' "${@:2}" > "$tree/$1"; }
put platform/Storage.h '#pragma once' '#include <cstdint>'
put platform/UiHost.h '#pragma once' '#include <string>'
put platform/posix/PosixStorage.h '#pragma once' '#include <unistd.h>'
put zonari/Volume.h '#pragma once' '#include "platform/Storage.h"'
put zonari/Browser.h '#pragma once' '#include "platform/UiHost.h"' '#include "zonari/Volume.h"'
put cli/Cli.h '#pragma once' '#include <vector>'
# Each of these breaks one rule.
put drives/Bad1.cpp '#include <windows.h>'
put drives/Bad2.cpp '#  include <sys/stat.h>'
put zonari/Bad3.cpp '#include "desktop/Browser.h"'
put init/Bad4.cpp '#include "platform/posix/PosixStorage.h"'
put common/Bad5.h '#include "platform/UiHost.h"'
put cli/Bad6.cpp '#include "desktop/MainWindow.h"'
put app/Bad7.cpp '#include "cli/Cli.h"'
put platform/Bad8.h '#include "common/Bad5.h"'

set +e
out=$(bash "$check" "$tree")
rc=$?
set -e
echo "$out"
[ "$rc" -ne 0 ] || { echo "FAIL: a tree with broken includes passed"; exit 1; }
for bad in drives/Bad1.cpp drives/Bad2.cpp zonari/Bad3.cpp init/Bad4.cpp common/Bad5.h \
           cli/Bad6.cpp app/Bad7.cpp platform/Bad8.h; do
  grep -q "^$bad: includes" <<< "$out" || { echo "FAIL: $bad not named"; exit 1; }
done
[ "$(grep -c ': includes' <<< "$out")" -eq 8 ] || { echo "FAIL: good includes named too"; exit 1; }

rm "$tree"/*/Bad*
bash "$check" "$tree" || { echo "FAIL: the mended tree did not pass"; exit 1; }
