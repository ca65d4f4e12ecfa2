#!/usr/bin/env bash
# Every seed and regression input of the reader's fuzzer, through the headless
# planner: a file it accepts is written with status 0, and its output reads
# back to the same graph (the same node lines, the same edge lines in any
# order); a file it refuses gives status 2 and a message on stderr.
# Usage: plan_dot_round_trip.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
fuzz=$2/tests/fuzz
plan=$build/korvane-plan
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

edge='^N[0-9]+ -> N[0-9]+$'
# The written text with its edge lines sorted: the successor order may change on a reload.
graph_of() { grep -vE "$edge" "$1"; grep -E "$edge" "$1" | LC_ALL=C sort; }

failed=0
accepted=0
refused=0
for file in "$fuzz"/corpus/* "$fuzz"/regressions/*; do
  name=${file#"$fuzz"/}
  "$plan" dot <"$file" >"$work/first" 2>"$work/stderr"
  status=$?
  if [ $status -eq 2 ] && [ -s "$work/stderr" ]; then
    refused=$((refused + 1))
    continue
  fi
  if [ $status -ne 0 ]; then
    echo "FAIL: $name gave status $status: $(cat "$work/stderr")"; failed=1; continue
  fi
  "$plan" dot <"$work/first" >"$work/second" 2>"$work/stderr"
  status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL: the output for $name gave status $status: $(cat "$work/stderr")"; failed=1; continue
  fi
  if ! diff <(graph_of "$work/first") <(graph_of "$work/second") >"$work/diff"; then
    echo "FAIL: the output for $name reads back as another graph:"; head -20 "$work/diff"; failed=1
    continue
  fi
  accepted=$((accepted + 1))
done

# A value that would start inside a character names its line.
for bad in label_starts_with_two_byte_character pos_starts_with_two_byte_character; do
  "$plan" dot <"$fuzz/regressions/$bad.gph" >/dev/null 2>"$work/stderr"
  if ! grep -q '^line 2: ' "$work/stderr"; then
    echo "FAIL: $bad.gph gave no message naming line 2: $(cat "$work/stderr")"; failed=1
  fi
done

if [ $accepted -eq 0 ] || [ $refused -eq 0 ]; then
  echo "FAIL: $accepted files accepted and $refused refused; the inputs are missing"; failed=1
fi
[ $failed -eq 0 ] && echo "korvane-plan dot: $accepted files read back the same, $refused refused"
exit $failed
