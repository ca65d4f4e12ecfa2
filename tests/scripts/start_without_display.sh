#!/usr/bin/env bash
# Started without any display, korvane must say why on stderr and exit
# non-zero instead of reporting success.
# Usage: start_without_display.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build_dir=$1

stderr_file=$(mktemp)
trap 'rm -f "$stderr_file"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY "$build_dir/korvane" >/dev/null 2>"$stderr_file" </dev/null
status=$?

if [ "$status" -eq 0 ]; then
  echo "FAIL: korvane without a display exited with status 0"
  exit 1
fi
if [ ! -s "$stderr_file" ]; then
  echo "FAIL: korvane without a display exited with status $status but printed no reason"
  exit 1
fi
echo "ok: status $status, message: $(head -n 1 "$stderr_file")"
