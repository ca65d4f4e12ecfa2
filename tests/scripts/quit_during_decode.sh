#!/usr/bin/env bash
# While a map decodes that never ends, Ctrl+Q and the main window's close box
# quit the real program at once, with exit status 0, and leave no decoder.
# The keys go through the X server (xdotool), the close box through the
# window manager's Alt+F4.
set -euo pipefail
BUILD_DIR=$(realpath "$1")
SOURCE_DIR=$(realpath "$2")
source "$SOURCE_DIR/tests/scripts/lib/korvane_window.sh"
if ! command -v xdotool >/dev/null; then
  echo "skipped: xdotool (package xdotool) is not installed"
  exit 0
fi

scratch=$(mktemp -d)
trap 'korvane_stop; rm -rf "$scratch"' EXIT
mkdir "$scratch/home" "$scratch/work"
map=$scratch/work/endless.svg
# A turbulence filter of 2^31 - 1 octaves: its decode never ends.
cat >"$map" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><filter id="f"><feTurbulence baseFrequency="0.01" numOctaves="2147483647"/></filter><rect width="100" height="100" filter="url(#f)"/></svg>
SVG

# wait_new_window TITLE EXCEPT: prints the id of a viewable window of that
# title other than EXCEPT, within 20 s.
wait_new_window() {
  local deadline=$((SECONDS + 20)) w
  while [ $SECONDS -lt $deadline ]; do
    for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
      [ "$w" != "$2" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Opens the endless map through File > Open Image... and the file chooser,
# and waits for the progress dialog, which takes the focus; sets DECODER to
# the decoder's process id.
open_endless() {
  xdotool windowfocus --sync "$KORVANE_WINDOW"
  xdotool key --clearmodifiers alt+f Return
  local chooser
  chooser=$(wait_new_window "Open image" none)
  xdotool windowfocus --sync "$chooser"
  sleep 0.5
  xdotool key --clearmodifiers ctrl+l
  sleep 0.3
  xdotool type "$map"
  sleep 0.3
  xdotool key Return
  wait_new_window "Open image" "$chooser" >/dev/null
  DECODER=$(pgrep -P "$KORVANE_PID" -x korvane-decode || true)
  check "a decoder runs" "$([ -n "$DECODER" ] && echo yes)" yes
  sleep 0.3
}

# running PID: the process runs, and is not a zombie.
running() {
  local state
  state=$(ps -o stat= -p "$1") || return 1
  [ "${state:0:1}" != Z ]
}

# quits_at_once WHAT: the program ends within a second with status 0 and
# no decoder of the map is left.
quits_at_once() {
  local start=$(date +%s%N) status=running
  while [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 1000 ]; do
    if ! kill -0 "$KORVANE_PID" 2>/dev/null; then
      status=0
      wait "$KORVANE_PID" || status=$?
      KORVANE_PID=""
      break
    fi
    sleep 0.02
  done
  check "$1: exit status within a second" "$status" 0
  left=no
  [ -n "$DECODER" ] && running "$DECODER" && left=yes
  check "$1: decoder left" "$left" no
}

for way in ctrl+q close-box; do
  korvane_start "$BUILD_DIR/korvane" "$scratch/work" "$scratch/home"
  korvane_wait_window 60
  open_endless
  if [ "$way" = ctrl+q ]; then
    # In the progress dialog, which has the focus.
    xdotool key --clearmodifiers ctrl+q
  else
    xdotool windowfocus --sync "$KORVANE_WINDOW"
    xdotool key --clearmodifiers alt+F4
  fi
  quits_at_once "$way"
  korvane_stop
  [ "$left" = no ] || kill -KILL "$DECODER" 2>/dev/null || true
done

[ "$FAILURES" -eq 0 ]
