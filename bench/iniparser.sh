#!/usr/bin/env bash
# Configuration parser against inih on generated files of 10 KB, 1 MB and 10 MB: entries found,
# throughput, peak memory per input byte (counted heap, and resident growth), and how much
# slower the 10 MB file parses than the 10 KB one. The 10 KB row parses 64 different files in
# turn (one file parsed over and over is learnt by the branch predictor), the others one file.
# $1 is the build directory.
set -euo pipefail
exe="$1/bench/iniparser_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-7s %-6s %8s %9s %12s %12s\n' input parser entries MB/s heap-B/byte rss-B/byte
declare -A seconds mbs
for row in 10KB:10000:64:40 1MB:1000000:1:40 10MB:10000000:1:15; do
  IFS=: read -r label bytes count runs <<<"$row"
  files=()
  for ((seed = 1; seed <= count; ++seed)); do
    files+=("$work/$label.$seed.conf")
    "$exe" generate "$bytes" "$seed" "${files[-1]}"
  done
  size=$(cat "${files[@]}" | wc -c)
  size=$((size / count))
  for parser in quarn inih; do
    read -r entries secs heap rss < <("$exe" "$parser" "$runs" "${files[@]}")
    seconds[$label.$parser]=$secs
    mbs[$label.$parser]=$(awk -v s="$size" -v t="$secs" 'BEGIN { printf "%.1f", s / t / 1e6 }')
    awk -v l="$label" -v p="$parser" -v e="$entries" -v m="${mbs[$label.$parser]}" \
        -v h="$heap" -v r="$rss" -v s="$size" -v n="$count" \
        'BEGIN { printf "%-7s %-6s %8d %9s %12.2f %12.2f\n", l, p, e, m, h / s, r / (s * n) }'
  done
done
for label in 10KB 1MB 10MB; do
  awk -v l="$label" -v q="${mbs[$label.quarn]}" -v i="${mbs[$label.inih]}" \
      'BEGIN { printf "%-7s quarn/inih throughput %.3f\n", l, q / i }'
done
awk -v a="${seconds[10MB.quarn]}" -v b="${seconds[10KB.quarn]}" \
    'BEGIN { printf "10MB/10KB parse time, quarn: %.0f (goal at most 1100)\n", a / b }'
read -r _ once _ _ < <("$exe" quarn 2560 "$work/10KB.1.conf")
awk -v a="${seconds[10MB.quarn]}" -v b="$once" \
    'BEGIN { printf "  the same with one 10 KB file parsed over and over: %.0f\n", a / b }'
