#!/usr/bin/env bash
# The Debian package as debian/ builds it with dpkg-buildpackage: lintian
# on it and on the source package with no error, no warning and no
# hardening tag; a Depends that Debian 12 and 13 and Ubuntu 22.04 and 24.04
# all meet; the developer's build folder untouched. Then the package is
# installed into a root of the test's own, its zxft, manual page and
# completion run from there, and it is removed again leaving no file.
#   tests/package/deb.sh NATIVE_BUILD_FOLDER VERSION
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
build=$(realpath "${1:?native build folder}")
version=${2:?version}
need dpkg-buildpackage dh dpkg-deb lintian man objdump python3 bash zsh
top=$(cd "$(dirname "$(realpath "$0")")/../.." && pwd)
here=$(dirname "$(realpath "$0")")
in_workdir
arch=$(dpkg --print-architecture)

expect_eq "$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)" "$version" \
  "debian/changelog's version against the project's"

# The package is built beside the developer's build, never in it: its
# install manifest (what make uninstall removes) stays as it was.
manifest_before=$(stat -c '%Y %s' "$build/install_manifest.txt" 2>/dev/null || echo none)
command -v ccache >/dev/null && export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
deb=$(DEB_BUILD_OPTIONS=parallel=2 bash "$top/tools/make-deb.sh" --source "$T/pkg") ||
  { echo "FAIL: make-deb.sh"; exit 1; }
expect_eq "$(stat -c '%Y %s' "$build/install_manifest.txt" 2>/dev/null || echo none)" "$manifest_before" \
  "the build folder's install manifest after packaging"
expect_eq "$(basename "$deb")" "zxft_${version}_$arch.deb" "package name"
[ -f "$T/pkg/zxft_$version.dsc" ] || fail "no source package"
expect_eq "$(dpkg-deb -f "$deb" Package Version | paste -sd' ')" "Package: zxft Version: $version" \
  "package fields"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"

lintian -I --pedantic --tag-display-limit 0 "$T/pkg/zxft_${version}_$arch.changes" >lintian.txt 2>&1
echo "lintian -I --pedantic:"; sed 's/^/  /' lintian.txt
grep -q '^[EW]: ' lintian.txt && fail "lintian reports errors or warnings"
grep -q 'hardening' lintian.txt && fail "lintian finds hardening missing"

# --- Depends: every versioned dependency against what each release ships
# (its own version, not a later update). A package the table lacks fails,
# so a new library is looked up before it ships.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q '^libc6 (>= \|, libc6 (>= ' <<<"$depends" || fail "Depends names no libc6: $depends"
releases=(debian12 debian13 ubuntu2204 ubuntu2404)
declare -A shipped
while read -r package debian12 debian13 ubuntu2204 ubuntu2404; do
  [ -z "$package" ] || [ "${package:0:1}" = '#' ] && continue
  for r in "${releases[@]}"; do shipped[$package/$r]=${!r}; done
done <<'RELEASES'
# package   Debian 12         Debian 13                 Ubuntu 22.04            Ubuntu 24.04
libc6       2.36-9            2.41-12                   2.35-0ubuntu3           2.39-0ubuntu8
# (Debian 13 and Ubuntu 24.04 ship libarchive13t64, which provides libarchive13 on amd64.)
libarchive13 3.6.2-1          3.7.4-4                   3.6.0-1ubuntu1          3.7.2-2
libfuse3-3  3.14.0-4          3.17.2-3                  3.10.5-1build1          3.14.0-5build1
libgcc-s1   12.2.0-14         14.2.0-19                 12-20220319-1ubuntu1    14-20240412-0ubuntu1
libstdc++6  12.2.0-14         14.2.0-19                 12-20220319-1ubuntu1    14-20240412-0ubuntu1
liblzma5    5.4.1-0.2         5.8.1-1                   5.2.5-2ubuntu1          5.6.1+really5.4.5-1
libzstd1    1.5.4+dfsg2-5     1.5.7+dfsg-1              1.4.8+dfsg-3build1      1.5.5+dfsg2-2build1
zlib1g      1:1.2.13.dfsg-1   1:1.3.dfsg+really1.3.1-1  1:1.2.11.dfsg-2ubuntu9  1:1.3.dfsg-3.1ubuntu2
RELEASES
IFS=',' read -r -a items <<<"$depends"
packages=()
for item in "${items[@]}"; do
  item=$(echo $item)
  [[ $item == *'|'* ]] && { fail "an alternative in Depends: $item"; continue; }
  package=${item%% *}
  packages+=("$package")
  [[ $item =~ \(\>=\ ([^\)]+)\) ]] || continue
  minimum=${BASH_REMATCH[1]}
  for r in "${releases[@]}"; do
    have=${shipped[$package/$r]:-}
    if [ -z "$have" ]; then
      fail "$package: no $r version in the table"
    elif ! dpkg --compare-versions "$have" ge "$minimum"; then
      fail "$package (>= $minimum) does not install on $r, which has $have"
    fi
  done
done

dpkg -x "$deb" unpacked || { echo "FAIL: dpkg -x"; exit 1; }
# libzstd1's minimum is set by hand (debian/shlibs.local): it must still
# cover every zstd call the program makes, by the release that made the
# call part of the stable API. A call the table lacks fails.
declare -A zstd_since=(
  [ZSTD_createCCtx]=1.0.0 [ZSTD_freeCCtx]=1.0.0 [ZSTD_createDCtx]=1.0.0 [ZSTD_freeDCtx]=1.0.0
  [ZSTD_isError]=1.0.0 [ZSTD_getErrorName]=1.0.0 [ZSTD_decompressStream]=1.0.0
  [ZSTD_CCtx_setParameter]=1.4.0 [ZSTD_compressStream2]=1.4.0 [ZSTD_DCtx_reset]=1.4.0
)
zstd_needed=0.0.0
for call in $(objdump -T unpacked/usr/bin/zxft | grep -o 'ZSTD_[A-Za-z0-9_]*' | sort -u); do
  since=${zstd_since[$call]:-}
  [ -n "$since" ] || { fail "the program calls $call, which the table of zstd calls lacks"; continue; }
  dpkg --compare-versions "$since" gt "$zstd_needed" && zstd_needed=$since
done
[[ $depends =~ libzstd1\ \(\>=\ ([^\)]+)\) ]] || fail "Depends names no libzstd1 (>= ...): $depends"
dpkg --compare-versions "${BASH_REMATCH[1]:-0}" ge "$zstd_needed" ||
  fail "libzstd1 (>= ${BASH_REMATCH[1]:-}) is older than the $zstd_needed its calls need"

# --- installed into a root of its own, with this machine's entries of the
# libraries it depends on, so that dpkg checks the Depends against them.
root=$T/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
for package in "${packages[@]}"; do
  dpkg-query -s "$package" 2>/dev/null && echo
done >"$root/var/lib/dpkg/status"
as_root=()
[ "$(id -u)" = 0 ] || { need fakeroot; as_root=(fakeroot); }
run "dpkg -i" 0 "${as_root[@]}" dpkg --root="$root" -i "$deb"
for f in usr/bin/zxft usr/share/man/man1/zxft.1.gz usr/share/bash-completion/completions/zxft \
         usr/share/zsh/vendor-completions/_zxft usr/share/doc/zxft/help/help.htm \
         usr/share/doc/zxft/copyright usr/share/doc/zxft/changelog.gz; do
  [ -f "$root/$f" ] || fail "the package installed no /$f"
done
[ -e "$root/usr/share/doc/zxft/LICENSE" ] && fail "the licence stands twice: LICENSE beside copyright"

run "zxft --version" 0 "$root/usr/bin/zxft" --version
expect_out "zxft --version" "zxft $version"

# The manual page: its sections, every command of the program's own help,
# the operands explained before a command uses them, no word of the
# desktop program's window.
MANWIDTH=200 run "man -l" 0 man -l "$root/usr/share/man/man1/zxft.1.gz"
mv out man.txt
grep -q "zxft $version" man.txt || fail "the manual page names no version $version"
for section in NAME SYNOPSIS DESCRIPTION OPERANDS COMMANDS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
  grep -q "^$section\$" man.txt || fail "the manual page has no section $section"
done
"$root/usr/bin/zxft" help | sed -n 's/^  \(zxft [a-z]*\) .*/\1/p; s/^  \(zxft [a-z]*\)$/\1/p' >commands
[ -s commands ] || fail "zxft help lists no commands"
while read -r command; do
  grep -q "^ *$command\b" man.txt || fail "the manual page has no section for $command"
done <commands
grep -q -- '--verify' man.txt || fail "the manual page lacks write's --verify"
grep -n -w -m1 'SEL' man.txt | grep -q ':  *SEL  *The files' ||
  fail "SEL is used before it is explained: $(grep -n -w -m1 SEL man.txt)"
for word in 'main window' 'count field' 'browser' 'drive list'; do
  grep -i "$word" man.txt && fail "the manual page speaks of the window: '$word'"
done

# The installed completions, as a user types into bash and zsh.
touch "my card.hdf"
for shell in bash zsh; do
  completion=$root/usr/share/bash-completion/completions/zxft
  [ "$shell" = zsh ] && completion=$root/usr/share/zsh/vendor-completions/_zxft
  expect_eq "$(timeout 60 python3 "$here/pty_complete.py" "$shell" "$completion" $'zxft ls my\t' |
               paste -sd'|')" "ls|my card.hdf" "the installed $shell completion"
done

run "dpkg --purge" 0 "${as_root[@]}" dpkg --root="$root" --purge zxft
expect_eq "$(cd "$root" && find usr -type f 2>/dev/null)" "" "files left after the package is removed"
dpkg --root="$root" -s zxft >/dev/null 2>&1 && fail "dpkg still has zxft after --purge"
checks_done "Debian package"
