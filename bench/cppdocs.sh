#!/usr/bin/env bash
# Generation against compilation: the documentation generator reads a source with the include
# directories and definitions of its target, parses its declarations (function bodies skipped)
# and writes the registry source; the compiler of the build compiles the same source with the
# same arguments at -O2 into an object. Best wall-clock time of 5 runs each, on
# examples/greet.cpp and on the largest source of quarn/.
#
# Start-up: whole-process instructions (callgrind) of `greet help` built without and with the
# generated registration, both run under the name greet so they print the same help apart from
# the descriptions. $1 is the benchmark build directory.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
cxx=$(grep '^CMAKE_CXX_COMPILER:' "$build/CMakeCache.txt" | cut -d= -f2)
generator="$build/cppdocs/quarn-cppdocs"
largest=$(find "$top/quarn" -name '*.cpp' ! -name '*_test.cpp' -printf '%s %p\n' | sort -n |
  tail -1 | cut -d' ' -f2)

seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

# Best of five, in microseconds.
best() {
  local least=
  for _ in 1 2 3 4 5; do
    local t
    t=$(seconds "$@")
    if [ -z "$least" ] || [ "$t" -lt "$least" ]; then least=$t; fi
  done
  echo "$least"
}

row() {
  local name=$1 source=$2 flags
  mapfile -t flags <"$3"
  local generate compile
  generate=$(best "$generator" "$source" -- "${flags[@]}")
  compile=$(best "$cxx" "${flags[@]}" -O2 -c "$source" -o /dev/null)
  awk -v n="$name" -v g="$generate" -v c="$compile" \
    'BEGIN { printf "%-28s %10.3f s %12.3f s %8.2fx\n", n, g / 1e6, c / 1e6, g / c }'
}

printf "%-28s %12s %14s %9s\n" "source" "generation" "-O2 compile" "ratio"
row "examples/greet.cpp" "$top/examples/greet.cpp" "$build/bench/greet.flags"
row "${largest#"$top"/}" "$largest" "$build/bench/quarn_tools.flags"

if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: no start-up figures"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/before" "$scratch/after"
ln -s "$build/bench/greet_undocumented" "$scratch/before/greet"
ln -s "$build/examples/greet" "$scratch/after/greet"
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
before=$(instructions "$scratch/before/greet" help)
after=$(instructions "$scratch/after/greet" help)
printf "\n%-28s %14s %14s %9s\n" "greet help" "without docs" "with docs" "ratio"
awk -v b="$before" -v a="$after" \
  'BEGIN { printf "%-28s %14d %14d %8.3fx\n", "instructions (callgrind)", b, a, a / b }'
