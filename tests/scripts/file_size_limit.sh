#!/usr/bin/env bash
# Under a file size limit (ulimit -f), a write past it fails and is reported;
# neither program is ended by SIGXFSZ. Usage: file_size_limit.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(realpath "$1")
SOURCE_DIR=$(realpath "$2")
source "$SOURCE_DIR/tests/scripts/lib/korvane_window.sh"
export LC_ALL=C.UTF-8

scratch=$(mktemp -d)
trap 'korvane_stop; rm -rf "$scratch"' EXIT

# A graph whose dot text is far over 32 KiB.
{
  echo "digraph PortalLinks {"
  for i in $(seq 1 1000); do echo "N$i[label=\"Portal $i\", pos=\"($i.0,$i.0)\"]"; done
  echo "}"
} >"$scratch/big.gph"

(ulimit -f 32; exec "$BUILD_DIR/korvane-plan" dot <"$scratch/big.gph" >"$scratch/out" 2>"$scratch/err")
check "korvane-plan over the limit: exit status" "$?" 1
check "korvane-plan over the limit: message" "$(cat "$scratch/err")" \
  "korvane-plan: cannot write the output: File too large"

# The window program would be ended by the signal when it saves; it must
# ignore it from the start.
mkdir "$scratch/home"
korvane_start "$BUILD_DIR/korvane" "$scratch" "$scratch/home"
korvane_wait_window 60 || exit 1
ignored=$(awk '/^SigIgn:/{print $2}' "/proc/$KORVANE_PID/status")
xfsz_bit=$((1 << ($(kill -l XFSZ) - 1)))
check "korvane ignores SIGXFSZ" "$(( 0x$ignored & xfsz_bit ))" "$xfsz_bit"
korvane_stop

exit $((FAILURES > 0))
