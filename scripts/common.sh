# Shared by run.sh and test.sh: install what is missing, then build.
set -euo pipefail

# librsvg2-common is gdk-pixbuf's SVG loader: the tests of a decode that never
# ends need it. fusefat and dosfstools make the FAT folder through FUSE that
# the saving tests write to. xdotool types and clicks into the real program in
# the test of quitting during a decode.
KORVANE_PACKAGES=(g++ cmake make pkg-config libwxgtk3.2-dev libgtest-dev libgmock-dev
                  libbenchmark-dev xvfb xauth xfonts-base graphviz x11-utils openbox
                  libxcomposite-dev clang libclang-rt-14-dev libacl1-dev
                  libgdk-pixbuf-2.0-dev zlib1g-dev librsvg2-common fusefat dosfstools
                  libgtk-3-dev libxtst-dev xdotool libseccomp-dev)

korvane_install_missing() {
  local missing=()
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

korvane_build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
