#!/usr/bin/env bash
# The bash completion made from the command tables completes what a user
# types: command names, a command's own options, the values of --format and
# folders for -C. The zsh completion at least parses.
#   tests/package/completion.sh NATIVE_BUILD_FOLDER
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
share=$(realpath "${1:?native build folder}")/share
need zsh
in_workdir
mkdir tapes
touch card.hdf

source "$share/bash-completion/completions/zxft"
# complete LINE: the words bash offers for the last word of LINE.
complete_line() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zxft
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}
while IFS='|' read -r line want; do
  expect_eq "$(complete_line "$line")" "$want" "completion of '$line'"
done <<'CASES'
zxft wr|write
zxft e|erase export
zxft write --ver|--verify
zxft write --f|--force --format
zxft info card.hdf --format |hdf hdf256 raw
zxft export card.hdf R:* -C t|tapes
zxft help gu|guess
zxft size --|--chs --help --quiet
zxft ls ca|card.hdf
CASES

zsh -n "$share/zsh/_zxft" || fail "the zsh completion does not parse"
checks_done "shell completion"
