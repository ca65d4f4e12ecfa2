#!/usr/bin/env bash
# Runs the headless planner on recorded inputs and compares its output with
# what the plain search produced for them. Usage: plan_regression.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
data=$2/tests/data/plan
plan=$build/korvane-plan
export LC_ALL=C.UTF-8
failed=0
while read -r input command args; do
  [[ -z "$input" || "$input" == \#* ]] && continue
  read -ra words <<<"$args"
  expected=${words[-1]}
  unset 'words[-1]'
  if ! diff -u "$data/$expected" <("$plan" "$command" "${words[@]}" <"$data/$input") >/dev/null; then
    echo "FAIL: korvane-plan $command ${words[*]} < $input differs from $expected"
    diff -u "$data/$expected" <("$plan" "$command" "${words[@]}" <"$data/$input") | head -20
    failed=1
  fi
done <"$data/cases.txt"

# Bad arguments and unreadable input: a message and status 2.
expect_status_2() {
  local what=$1; shift
  "$plan" "$@" <"$data/town.gph" >/dev/null 2>"$build/plan-stderr.txt"
  local status=$?
  if [ $status -ne 2 ] || [ ! -s "$build/plan-stderr.txt" ]; then
    echo "FAIL: $what gave status $status"; failed=1
  fi
}
expect_status_2 "objective 7" optimize 7 2 100
expect_status_2 "objective -1" optimize -1 2 100
expect_status_2 "slider 101" optimize 0 101 100
expect_status_2 "negative iterations" optimize 0 2 -5
expect_status_2 "words for iterations" optimize 0 2 many
expect_status_2 "no command"
expect_status_2 "unknown command" draw
printf 'digraph PortalLinks {\nN1[label="A", pos="(1.0,2.0)"]\nN1 -> N5\n}\n' |
  "$plan" dot >/dev/null 2>"$build/plan-stderr.txt"
status=$?
if [ $status -ne 2 ] || ! grep -q 'line 3: the edge names portal 5, but the file holds 1 portal' "$build/plan-stderr.txt"; then
  echo "FAIL: an unreadable file gave status $status: $(cat "$build/plan-stderr.txt")"; failed=1
fi
[ $failed -eq 0 ] && echo "korvane-plan regression: all cases match"
exit $failed
