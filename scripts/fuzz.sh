#!/usr/bin/env bash
# Fuzzes the graph file reader: builds its libFuzzer target with AddressSanitizer
# and UndefinedBehaviorSanitizer from the engine and codec sources, and runs it
# on a copy of the seed corpus for KORVANE_FUZZ_SECONDS (30 by default).
# Exits non-zero when an input crashes it or breaks the read -> write -> read
# round trip; the input is left in fuzz-out/.
# Keep such an input in tests/fuzz/regressions/ once it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${KORVANE_FUZZ_SECONDS:-30}
out=fuzz-out
mkdir -p "$out"

clang++ -std=c++20 -O1 -g -Wall -Wextra -ffp-contract=off -fno-fast-math \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. engine/*.cpp files/codec/*.cpp tests/fuzz/graph_reader_fuzz.cpp \
  -o "$out/graph_reader_fuzz"

rm -rf "$out/corpus"
cp -r tests/fuzz/corpus "$out/corpus"
# Inputs that once failed seed the run too: they sit where faults were.
if [ -d tests/fuzz/regressions ]; then cp tests/fuzz/regressions/* "$out/corpus/" 2>/dev/null || true; fi

"$out/graph_reader_fuzz" "$out/corpus" \
  -dict=tests/fuzz/graph_reader.dict \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$out/" -print_final_stats=1 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
