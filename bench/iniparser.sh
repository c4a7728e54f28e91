#!/usr/bin/env bash
# Configuration parser against inih on generated files of 10 KB, 1 MB and 10 MB: entries found,
# throughput, peak memory per input byte (counted heap, and resident growth), and how much
# slower the 10 MB file parses than the 10 KB one. $1 is the build directory.
set -euo pipefail
exe="$1/bench/iniparser_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-7s %-6s %8s %9s %12s %12s\n' input parser entries MB/s heap-B/byte rss-B/byte
declare -A seconds mbs
for row in 10KB:10000:400 1MB:1000000:8 10MB:10000000:2; do
  IFS=: read -r label bytes runs <<<"$row"
  file="$work/$label.conf"
  "$exe" generate "$bytes" "$file"
  size=$(stat -c %s "$file")
  for parser in quarn inih; do
    read -r entries secs heap rss < <("$exe" "$parser" "$file" "$runs")
    seconds[$label.$parser]=$secs
    mbs[$label.$parser]=$(awk -v s="$size" -v t="$secs" 'BEGIN { printf "%.1f", s / t / 1e6 }')
    awk -v l="$label" -v p="$parser" -v e="$entries" -v m="${mbs[$label.$parser]}" \
        -v h="$heap" -v r="$rss" -v s="$size" \
        'BEGIN { printf "%-7s %-6s %8d %9s %12.2f %12.2f\n", l, p, e, m, h / s, r / s }'
  done
done
for label in 10KB 1MB 10MB; do
  awk -v l="$label" -v q="${mbs[$label.quarn]}" -v i="${mbs[$label.inih]}" \
      'BEGIN { printf "%-7s quarn/inih throughput %.3f\n", l, q / i }'
done
awk -v a="${seconds[10MB.quarn]}" -v b="${seconds[10KB.quarn]}" \
    'BEGIN { printf "10MB/10KB parse time, quarn: %.0f (goal at most 1100)\n", a / b }'
