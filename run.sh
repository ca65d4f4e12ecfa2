#!/usr/bin/env bash
# Installs what is missing, builds, and starts Korvane.
cd "$(dirname "$0")"
source scripts/common.sh
korvane_install_missing "${KORVANE_PACKAGES[@]}"
korvane_build build
exec ./build/korvane "$@"
