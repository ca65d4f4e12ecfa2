# Starts a Korvane program under the running X server and reads what its main
# window shows, through xwininfo and xprop (package x11-utils). Sourced by the
# scripts beside this directory.

if [ -z "${DISPLAY:-}" ]; then
  echo "no X server: run under xvfb-run" >&2
  exit 1
fi

KORVANE_TITLE="Korvane: Ingress Link Optimizer"
KORVANE_PID=""
KORVANE_WINDOW=""

# korvane_start PROGRAM WORKDIR HOME [korvane_datadir]: starts PROGRAM in the
# background in WORKDIR with HOME; korvane_datadir is unset unless given.
korvane_start() {
  local program=$1 workdir=$2 home=$3
  local datadir_setting=(-u korvane_datadir)
  [ $# -ge 4 ] && datadir_setting=("korvane_datadir=$4")
  (cd "$workdir" && exec env "${datadir_setting[@]}" HOME="$home" "$program") &
  KORVANE_PID=$!
}

# korvane_stop: ends the program started last, if it still runs.
korvane_stop() {
  if [ -n "$KORVANE_PID" ]; then
    kill "$KORVANE_PID" 2>/dev/null || true
    wait "$KORVANE_PID" 2>/dev/null || true
    KORVANE_PID=""
  fi
}

# window_size: prints WIDTHxHEIGHT of window $1 with the frame that a window
# manager puts around it (_NET_FRAME_EXTENTS: left, right, top, bottom), if any.
window_size() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ,)
  xwininfo -id "$1" | awk -v extents="$extents" '
    /^ +Width:/{w=$2} /^ +Height:/{h=$2}
    END{split(extents, e, " "); print w + e[1] + e[2] "x" h + e[3] + e[4]}'
}

window_title() {  # prints the window's _NET_WM_NAME, without quotes
  xprop -id "$1" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

# window_icon: prints WIDTHxHEIGHT of the first icon in _NET_WM_ICON, or
# "none" when the window has no icon of its own. A window manager may put its
# default icon into _NET_WM_ICON of a window without one (openbox does); the
# toolkit names the program's own icon in WM_HINTS as well.
window_icon() {
  local value
  if ! xprop -id "$1" WM_HINTS | grep -q "bitmap id # to use for icon"; then
    echo none
    return
  fi
  value=$(xprop -id "$1" -f _NET_WM_ICON 32c '=$0x$1\n' _NET_WM_ICON)
  case $value in
    *=*x*) echo "${value#*=}" ;;
    *) echo none ;;
  esac
}

# korvane_wait_window SECONDS: sets KORVANE_WINDOW to the mapped top-level
# window of the program started last, once the builder has given it its final
# size of 800x600. The size is set after the title and the icon, and X handles
# one client's requests in order, so both are in place by then.
korvane_wait_window() {
  local deadline=$((SECONDS + $1)) w
  KORVANE_WINDOW=""
  while [ $SECONDS -lt $deadline ]; do
    if ! kill -0 "$KORVANE_PID" 2>/dev/null; then
      echo "the program ended before its window showed" >&2
      return 1
    fi
    # A window manager puts each top-level window into a frame of its own.
    for w in $(xwininfo -root -tree | awk '/^ +0x/{print $1}'); do
      xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $KORVANE_PID" || continue
      xwininfo -id "$w" | grep -q "Map State: IsViewable" || continue
      if [ "$(window_size "$w")" = 800x600 ]; then
        KORVANE_WINDOW=$w
        return 0
      fi
    done
    sleep 0.2
  done
  echo "no 800x600 window of the program within $1 s" >&2
  return 1
}

# check NAME ACTUAL EXPECTED: reports one comparison; FAILURES counts misses.
FAILURES=0
check() {
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: got '$2', expected '$3'"
    FAILURES=$((FAILURES + 1))
  fi
}
