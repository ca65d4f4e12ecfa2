#!/usr/bin/env bash
# Usage: with_window_manager.sh COMMAND [ARGS...]
# Runs COMMAND on the X server named by DISPLAY with openbox managing its
# windows, as a user's desktop would: windows get decorations that the toolkit
# learns only from the window manager. Exits with COMMAND's status.
set -uo pipefail

if [ -z "${DISPLAY:-}" ]; then
  echo "no X server: run under xvfb-run" >&2
  exit 1
fi

wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'
}

log=$(mktemp)
openbox --sm-disable >"$log" 2>&1 &
openbox_pid=$!
trap 'kill "$openbox_pid" 2>/dev/null; wait "$openbox_pid" 2>/dev/null; rm -f "$log"' EXIT

# openbox names its check window on the root once it has taken the display.
for _ in $(seq 100); do
  wm_running && break
  if ! kill -0 "$openbox_pid" 2>/dev/null; then
    cat "$log" >&2
    echo "openbox did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if ! wm_running; then
  echo "openbox did not take the display within 10 s" >&2
  exit 1
fi

"$@"
