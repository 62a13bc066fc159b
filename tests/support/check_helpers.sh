# What the shell tests share (sourced, not run): a count of failures, one way
# to run a command and compare what it printed, and a skip that ctest shows.
#   need TOOL...          the test is skipped (exit 77) when a tool is missing
#   need_loop_devices     skipped unless root on Linux with losetup
#   in_workdir            works in a fresh folder $T, removed at the end
#   initialised_volume ZXFT FILE  a 60/8/32 image with the default layout
#   run NAME RC CMD...    runs CMD with no stdin, stdout in ./out, stderr in
#                         ./err, and checks its exit code
#   expect_out NAME TEXT  ./out is TEXT
#   expect_err NAME TEXT  ./err holds the line part TEXT
#   expect_eq GOT WANT NAME
#   checks_done NAME      exits 1 after a failure, else says NAME passed
#   hex_at FILE OFFSET COUNT, put FILE OFFSET ESCAPES, le16 N: bytes of a file
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}
need_loop_devices() {
  if [ "$(uname -s)" != Linux ] || [ "$(id -u)" != 0 ]; then
    echo "SKIP: loop devices need root on Linux"
    exit 77
  fi
  need losetup
}

run() {
  local name=$1 want=$2
  shift 2
  "$@" >out 2>err </dev/null
  local rc=$?
  [ "$rc" = "$want" ] || fail "$name: exit $rc, wanted $want; stderr: $(cat err)"
}
expect_out() { [ "$(cat out)" = "$2" ] || fail "$1: stdout '$(cat out)', wanted '$2'"; }
expect_err() { grep -qF -- "$2" err || fail "$1: stderr '$(cat err)' lacks '$2'"; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: got '$1', want '$2'"; }

checks_done() {
  [ "$fails" = 0 ] || { echo "$1: $fails failure(s)"; exit 1; }
  echo "$1: all passed"
  exit 0
}

in_workdir() {
  T=$(mktemp -d)
  trap 'rm -rf "$T"' EXIT
  cd "$T" || exit 1
}

# initialised_volume ZXFT FILE: FILE made a 60/8/32 image with the default
# layout of zonaris.
initialised_volume() {
  "$1" create "$2" --chs 60/8/32 >/dev/null || fail "create"
  "$1" init "$2" --yes >/dev/null || fail "init"
}

# in_loop_workdir: works in a fresh folder $T. At the end the filesystems
# listed in MOUNTS are unmounted, every loop device over a file of $T is
# detached (attach runs in $(...), whose own variables never reach the
# script) and the folder is removed.
in_loop_workdir() {
  T=$(mktemp -d)
  MOUNTS=()
  trap loop_cleanup EXIT
  cd "$T" || exit 1
}
loop_cleanup() {
  local m f l
  for m in "${MOUNTS[@]}"; do umount "$m" 2>/dev/null; done
  for f in "$T"/*; do
    for l in $(losetup -j "$f" -O NAME -n 2>/dev/null); do losetup -d "$l" 2>/dev/null; done
  done
  rm -rf "$T"
}
attach() {  # attach FILE [losetup options...] -> prints the device
  losetup -f --show "$@"
}

# hex_at FILE OFFSET COUNT: the bytes as one line of hex.
hex_at() { od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }
# put FILE OFFSET ESCAPES: writes bytes at OFFSET without truncating.
put() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
# le16 N: two little-endian bytes as printf escapes.
le16() { printf '\\x%02x\\x%02x' $(( $1 & 255 )) $(( ($1 >> 8) & 255 )); }
