#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal
# build, once under AddressSanitizer and UndefinedBehaviorSanitizer.
cd "$(dirname "$0")"
source scripts/common.sh
korvane_install_missing "${KORVANE_PACKAGES[@]}"

# GUI tests run as users run the program: under a window manager.
run_suite() {  # run_suite BUILD_DIR
  local with_wm=$PWD/scripts/with_window_manager.sh
  (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24" "$with_wm" ctest --output-on-failure)
  report_skips "$1"
}

# ctest shows nothing of a test that passed: the tests that this machine could
# not run (no FUSE, not root...) are named here, with the reason.
report_skips() {  # report_skips BUILD_DIR
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  awk '/: Skipped$/ {reason = ""; grab = 1; next}
       grab && /^\[  SKIPPED \]/ {
         sub(/^\[  SKIPPED \] /, ""); sub(/ \([0-9]+ ms\)$/, "")
         print "skipped: " $0 ": " reason; grab = 0; next}
       grab && NF {reason = reason (reason ? " " : "") $0; next}
       /^skipped: / {print}' "$log"
}

echo "== normal build"
korvane_build build
run_suite build
if [ -x build/bench/korvane_bench ]; then
  echo "== benchmarks, each once briefly so that they cannot rot"
  # The plain search at 100 portals takes minutes; it runs only when asked for.
  ./build/bench/korvane_bench --benchmark_min_time=0 \
      --benchmark_filter='-ReferenceSearch/.*/portals:100' >build/bench-smoke.log 2>&1 || {
    cat build/bench-smoke.log; echo "benchmarks failed"; exit 1; }
fi

echo "== sanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
korvane_build build-asan -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-asan

if [ -x scripts/fuzz.sh ] && command -v clang++ >/dev/null; then
  echo "== fuzzing the graph file reader"
  bash scripts/fuzz.sh
fi
echo "All tests passed."
