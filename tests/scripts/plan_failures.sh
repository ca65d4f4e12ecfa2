#!/usr/bin/env bash
# korvane-plan reports every failure to read its input or write its output,
# and its messages show every byte. Usage: plan_failures.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
plan=$build/korvane-plan
graph=$2/tests/data/plan/town.gph
export LC_ALL=C.UTF-8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# expect WHAT STATUS MESSAGE: the last run of korvane-plan ended with STATUS,
# printed nothing on standard output and MESSAGE (a fixed string) on standard error.
expect() {
  local what=$1 want=$2 message=$3
  if [ "$status" -ne "$want" ]; then
    echo "FAIL: $what: status $status, expected $want"; failed=1
  fi
  if [ -s "$scratch/out" ]; then
    echo "FAIL: $what: printed $(head -c 80 "$scratch/out")"; failed=1
  fi
  if ! grep -qF -- "$message" "$scratch/err"; then
    echo "FAIL: $what: no '$message' in: $(cat "$scratch/err")"; failed=1
  fi
  if ! iconv -f UTF-8 -t UTF-8 "$scratch/err" >/dev/null 2>&1; then
    echo "FAIL: $what: the message is not valid UTF-8"; failed=1
  fi
}

# run ARGS... with standard input and output redirected by the caller.
run() { timeout 20 "$plan" "$@" 2>"$scratch/err"; status=$?; }

run dot <"$scratch" >"$scratch/out"
expect "standard input a directory" 2 "cannot read the file: Is a directory"

run dot <&- >"$scratch/out"
expect "standard input closed" 2 "cannot read the file: Bad file descriptor"

: >"$scratch/out"
run dot <"$graph" >/dev/full
expect "no space for the output" 1 "cannot write the output: No space left on device"

run dot <"$graph" >&-
expect "standard output closed" 1 "cannot write the output: Bad file descriptor"

# Messages in the user's words; bytes that are no valid text show as \xHH.
printf 'digraph PortalLinks {\nN1[label="A", pos=\xC3\xA9(1.0,2.0)"]\n}\n' >"$scratch/split.gph"
run dot <"$scratch/split.gph" >"$scratch/out"
expect "a position that splits a character" 2 "line 2: "

printf 'digraph PortalLinks {\nN1[label="A", pos="(1.0,2.0)"]\nN2[label="\0", pos="(1,2)"]\n}\n' >"$scratch/nul.gph"
run dot <"$scratch/nul.gph" >"$scratch/out"
expect "a NUL byte" 2 "line 3: the line holds a NUL byte."

printf 'digraph PortalLinks {\rN1[label="A", pos="(1.0,2.0)"]\rN1 -> N1\r}\r' >"$scratch/cr.gph"
run dot <"$scratch/cr.gph" >"$scratch/out"
expect "carriage returns alone" 2 "the lines end in carriage returns alone, not in line feeds."

printf 'N1[label="Caf\xC3\xA9", pos="(1,2)"]\n' >"$scratch/cafe.gph"
LC_ALL=C run dot <"$scratch/cafe.gph" >"$scratch/out"
expect "text outside ASCII in the C locale" 2 "line 1: the text is not valid in the locale's character set (ASCII)."

[ $failed -eq 0 ] && echo "korvane-plan failures: all reported"
exit $failed
