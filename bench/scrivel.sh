#!/usr/bin/env bash
# The value printer (Fprintwt: measured, wrapped, with type names) against {fmt} writing the same
# data unwrapped on one line: 1,000,000 small records in a list, the same list held by a record,
# and a map of 100,000 entries.
# Throughput of output, peak heap and resident growth of one print, and the ratios against the
# goals: scrivel's peak heap beyond fmt's at most 4 MB, its throughput at least 0.8 of fmt's for
# the list and the map at the top.
# $1 is the benchmark build directory.
set -euo pipefail
exe="$1/bench/scrivel_bench"
printf '%-6s %-8s %10s %9s %13s %12s\n' data printer output-MB MB/s peak-heap-MB rss-grow-MB
declare -A mbs heaps
for data in list nested map; do
  for printer in scrivel fmt; do
    read -r bytes secs heap rss < <("$exe" "$data" "$printer" 5)
    heaps[$data.$printer]=$heap
    mbs[$data.$printer]=$(awk -v b="$bytes" -v s="$secs" 'BEGIN { printf "%.1f", b / s / 1e6 }')
    awk -v d="$data" -v p="$printer" -v b="$bytes" -v m="${mbs[$data.$printer]}" -v h="$heap" \
        -v r="$rss" 'BEGIN { printf "%-6s %-8s %10.1f %9s %13.1f %12.1f\n", d, p, b / 1e6, m, h / 1e6, r / 1e6 }'
  done
done
for data in list nested map; do
  goal="goal at least 0.8"
  # Below the top the list is measured in full before it prints: no throughput goal there.
  [ "$data" = nested ] && goal="no goal"
  awk -v d="$data" -v s="${mbs[$data.scrivel]}" -v f="${mbs[$data.fmt]}" -v g="$goal" \
      -v hs="${heaps[$data.scrivel]}" -v hf="${heaps[$data.fmt]}" \
      'BEGIN { printf "%-6s scrivel/fmt throughput %.2f (%s), extra peak heap %.1f MB (goal at most 4)\n", d, s / f, g, (hs - hf) / 1e6 }'
done
