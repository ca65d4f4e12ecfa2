#!/usr/bin/env bash
# Installs Korvane into a scratch prefix and starts the installed program with
# no korvane_datadir, an empty home and an empty working directory: it must
# find its icon in the installed data directory and decode it with the
# installed decoder program, the only one it can find there. The data directory is fixed
# when the build is configured, so this configures a build of its own for the
# prefix; it is kept in BUILD_DIR so that later runs only rebuild what changed.
set -euo pipefail
BUILD_DIR=$(realpath "$1")
SOURCE_DIR=$(realpath "$2")
source "$SOURCE_DIR/tests/scripts/lib/korvane_window.sh"

work=$BUILD_DIR/install-check
prefix=$work/prefix
scratch=$(mktemp -d)
trap 'korvane_stop; rm -rf "$scratch"' EXIT

rm -rf "$prefix"
log=$scratch/build.log
if ! { cmake -S "$SOURCE_DIR" -B "$work/build" -DKORVANE_BENCH=OFF \
         -DCMAKE_INSTALL_PREFIX="$prefix" &&
       cmake --build "$work/build" --target korvane -j4 &&
       cmake --install "$work/build"; } >"$log" 2>&1; then
  cat "$log"
  echo "FAILED: build and install into $prefix"
  exit 1
fi

check "program installed" "$(test -x "$prefix/bin/korvane" && echo yes)" yes
check "decoder installed" "$(test -x "$prefix/libexec/korvane/korvane-decode" && echo yes)" yes
check "toolkit decoder installed beside it" \
  "$(test -x "$prefix/libexec/korvane/korvane-decode-toolkit" && echo yes)" yes
check "decoder without the GUI toolkit" \
  "$(ldd "$prefix/libexec/korvane/korvane-decode" | grep -c 'libwx_\|libgtk')" 0
check "no decoder beside the program" "$(test -e "$prefix/bin/korvane-decode" || echo none)" none
check "icon installed unchanged" \
  "$(cmp -s "$SOURCE_DIR/data/korvane-icon.png" "$prefix/share/korvane/korvane-icon.png" && echo yes)" yes

mkdir "$scratch/home" "$scratch/work"
korvane_start "$prefix/bin/korvane" "$scratch/work" "$scratch/home"
korvane_wait_window 60
check "window title" "$(window_title "$KORVANE_WINDOW")" "$KORVANE_TITLE"
check "window size" "$(window_size "$KORVANE_WINDOW")" 800x600
check "icon from the installed data directory" "$(window_icon "$KORVANE_WINDOW")" 64x64
korvane_stop

# Without the installed decoder the icon cannot be decoded: the window keeps
# the default icon, which shows that the check above went through it.
mv "$prefix/libexec/korvane/korvane-decode" "$scratch/korvane-decode"
korvane_start "$prefix/bin/korvane" "$scratch/work" "$scratch/home"
korvane_wait_window 60
check "no icon without the installed decoder" "$(window_icon "$KORVANE_WINDOW")" none
korvane_stop

[ "$FAILURES" -eq 0 ]
