# Helpers for the transfer scripts (sourced, not run). They count failures
# in $fails and keep each run's stdout in ./out and stderr in ./err.
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
# run NAME EXPECTED_RC CMD...: keeps stdout in out, stderr in err
run() {
  local name=$1 want=$2
  shift 2
  "$@" >out 2>err </dev/null
  local rc=$?
  [ "$rc" = "$want" ] || fail "$name: exit $rc, wanted $want; stderr: $(cat err)"
}
expect_out() { [ "$(cat out)" = "$2" ] || fail "$1: stdout '$(cat out)', wanted '$2'"; }
expect_err() { grep -qF -- "$2" err || fail "$1: stderr '$(cat err)' lacks '$2'"; }
