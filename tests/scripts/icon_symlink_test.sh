#!/usr/bin/env bash
# Started through a symbolic link, Korvane looks for its icon beside the
# link's target, not beside the link.
set -euo pipefail
BUILD_DIR=$(realpath "$1")
SOURCE_DIR=$(realpath "$2")
source "$SOURCE_DIR/tests/scripts/lib/korvane_window.sh"

scratch=$(mktemp -d)
trap 'korvane_stop; rm -rf "$scratch"' EXIT
mkdir "$scratch/real" "$scratch/link" "$scratch/data" "$scratch/home" "$scratch/work"
cp "$BUILD_DIR/korvane" "$scratch/real/korvane"
# The decoder of the icon is found beside the executable too.
cp "$BUILD_DIR/korvane-decode" "$scratch/real/korvane-decode"
ln -s ../real/korvane "$scratch/link/korvane"
icon=$SOURCE_DIR/data/korvane-icon.png

# Each run: korvane_datadir, HOME and the working directory name empty
# directories, so only the executable's directory can hold the icon.
start_through_link() {
  korvane_start "$scratch/link/korvane" "$scratch/work" "$scratch/home" "$scratch/data"
  korvane_wait_window 60
}

cp "$icon" "$scratch/real/"
start_through_link
check "icon beside the link's target" "$(window_icon "$KORVANE_WINDOW")" 64x64
korvane_stop

mv "$scratch/real/korvane-icon.png" "$scratch/link/"
start_through_link
check "icon beside the link only: the window starts" "$(window_title "$KORVANE_WINDOW")" "$KORVANE_TITLE"
check "icon beside the link only: no icon" "$(window_icon "$KORVANE_WINDOW")" none
korvane_stop

[ "$FAILURES" -eq 0 ]
