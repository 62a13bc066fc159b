#!/usr/bin/env bash
# make install's CMake rules with a prefix and DESTDIR: the program, its
# manual page, the completions and the help land in their folders, the
# manifest lists them, and removing what it lists leaves nothing behind.
#   tests/package/install.sh NATIVE_BUILD_FOLDER
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
build=$(realpath "${1:?native build folder}")
in_workdir

run "cmake --install" 0 env DESTDIR="$T/stage" cmake --install "$build" --prefix /opt/zxft
for f in bin/zxft share/man/man1/zxft.1 share/bash-completion/completions/zxft \
         share/zsh/site-functions/_zxft share/doc/zxft/help/help.htm share/doc/zxft/LICENSE \
         share/doc/zxft/README.md; do
  [ -f "stage/opt/zxft/$f" ] || fail "no /opt/zxft/$f"
done
[ -x stage/opt/zxft/bin/zxft ] || fail "bin/zxft is not executable"
run "installed zxft" 0 stage/opt/zxft/bin/zxft --version
# What uninstall removes: the files of the manifest under DESTDIR, which
# are all there are.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] || fail "no install manifest"
expect_eq "$(sed "s|^|$T/stage|" "$manifest" | sort)" "$(find "$T/stage" -type f | sort)" \
  "the manifest lists every file"
checks_done "install"
