#!/usr/bin/env bash
# The bash completion made from the command tables completes what a user
# types: command names, a command's own options, the values of --format and
# folders for -C. Then both shells as a user meets them, keys typed into an
# interactive bash and zsh under a pseudo-terminal: a file name with a space
# is one word, and a command without operands is offered no files.
#   tests/package/completion.sh NATIVE_BUILD_FOLDER
set -u
source "$(dirname "$(realpath "$0")")/../support/check_helpers.sh"
share=$(realpath "${1:?native build folder}")/share
need zsh python3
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

touch "my card.hdf" only.img
driver=$(dirname "$(realpath "$0")")/pty_complete.py
# Each line is typed with its TABs, then Enter; WANT is the words zxft got.
while IFS='|' read -r line want; do
  line=${line//'<TAB>'/$'\t'}
  for shell in bash zsh; do
    completion=$share/bash-completion/completions/zxft
    [ "$shell" = zsh ] && completion=$share/zsh/_zxft
    got=$(timeout 60 python3 "$driver" "$shell" "$completion" "$line" | paste -sd'|')
    expect_eq "$got" "$want" "$shell: ${line//$'\t'/<TAB>}"
  done
done <<'CASES'
zxft ls my<TAB>|ls|my card.hdf
zxft ls o<TAB>|ls|only.img
zxft drives o<TAB>|drives|o
zxft size --chs 2/2/2 o<TAB>|size|--chs|2/2/2|o
zxft info --format hdf2<TAB>|info|--format|hdf256
zxft wr<TAB>on<TAB>|write|only.img
CASES
checks_done "shell completion"
