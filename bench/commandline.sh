#!/usr/bin/env bash
# Reads 10, 1,000 and 100,000 arguments with the command-line reader and prints the time per
# argument; a flat column means reading is linear. $1 is the benchmark build directory.
set -euo pipefail
printf '%-22s %12s\n' "readArgs, arguments" "ns/argument"
"$1/bench/commandline_bench" --benchmark_format=csv 2>/dev/null |
  awk -F, 'NR > 1 { gsub(/"/, "", $1); split($1, part, "/"); printf "%-22s %12.1f\n", part[2], $NF }'
