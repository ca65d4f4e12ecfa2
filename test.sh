#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal
# build, once under AddressSanitizer and UndefinedBehaviorSanitizer.
cd "$(dirname "$0")"
source scripts/common.sh
korvane_install_missing "${KORVANE_PACKAGES[@]}"

run_suite() {  # run_suite BUILD_DIR
  (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure)
}

echo "== normal build"
korvane_build build
run_suite build
./build/bench/korvane_bench --benchmark_min_time=0.001 >/dev/null 2>&1 || {
  echo "benchmarks failed"; ./build/bench/korvane_bench --benchmark_min_time=0.001; exit 1; }

echo "== sanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
korvane_build build-asan -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
run_suite build-asan

if [ -x scripts/fuzz.sh ] && command -v clang++ >/dev/null; then
  echo "== fuzzing the graph file reader"
  bash scripts/fuzz.sh
fi
echo "All tests passed."
