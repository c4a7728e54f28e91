#!/usr/bin/env bash
# The value printer (Fprintwt: measured, wrapped, with type names) against {fmt} writing the same
# data unwrapped on one line: 1,000,000 small records in a list, the same list held by a record,
# and a std::map of 100,000 entries. Then the extra heap of maps of 100,000 to 1,600,000 entries:
# std::maps, whose order is the printed order, and std::unordered_maps, whose entries both sides
# sort.
# Throughput of output, peak heap and resident growth of one print, and the ratios against the
# goals beside them. The two printers run by turns, ROUNDS times each (3 by default), and each
# keeps its best time, so that a burst of load on the shared machine falls on both alike.
# $1 is the benchmark build directory.
set -euo pipefail
exe="$1/bench/scrivel_bench"
rounds=${ROUNDS:-3}
printf '%-6s %-8s %10s %9s %13s %12s\n' data printer output-MB MB/s peak-heap-MB rss-grow-MB
declare -A mbs heaps out rsss
for data in list nested map; do
  for ((round = 0; round < rounds; round++)); do
    for printer in scrivel fmt; do
      read -r bytes secs heap rss < <("$exe" "$data" "$printer" 5)
      key=$data.$printer
      heaps[$key]=$heap out[$key]=$bytes rsss[$key]=$rss
      mbs[$key]=$(awk -v b="$bytes" -v s="$secs" -v best="${mbs[$key]:-0}" \
          'BEGIN { m = b / s / 1e6; printf "%.1f", (m > best ? m : best) }')
    done
  done
  for printer in scrivel fmt; do
    key=$data.$printer
    awk -v d="$data" -v p="$printer" -v b="${out[$key]}" -v m="${mbs[$key]}" -v h="${heaps[$key]}" \
        -v r="${rsss[$key]}" 'BEGIN { printf "%-6s %-8s %10.1f %9s %13.1f %12.1f\n", d, p, b / 1e6, m, h / 1e6, r / 1e6 }'
  done
done
for data in list nested map; do
  case $data in
    list) goal=0.8 ;;
    nested) goal=0.9 ;;
    map) goal=1.0 ;;
  esac
  awk -v d="$data" -v s="${mbs[$data.scrivel]}" -v f="${mbs[$data.fmt]}" -v g="$goal" \
      -v hs="${heaps[$data.scrivel]}" -v hf="${heaps[$data.fmt]}" \
      'BEGIN { printf "%-6s scrivel/fmt throughput %.2f (goal at least %s), extra peak heap %.1f MB (goal at most 4)\n", d, s / f, g, (hs - hf) / 1e6 }'
done

printf '\n%-10s %9s %14s %14s %12s  %s\n' map entries scrivel-heap-MB fmt-heap-MB extra-B/entry goal
for shape in map unordered; do
  for entries in 100000 400000 1600000; do
    read -r _ _ hs _ < <("$exe" "$shape:$entries" scrivel 1)
    read -r _ _ hf _ < <("$exe" "$shape:$entries" fmt 1)
    goal="extra at most 4 MB"
    [ "$shape" = unordered ] && goal="at most 16 B/entry"
    awk -v s="$shape" -v n="$entries" -v hs="$hs" -v hf="$hf" -v g="$goal" \
        'BEGIN { printf "%-10s %9d %14.1f %14.1f %12.1f  %s\n", s, n, hs / 1e6, hf / 1e6, (hs - hf) / n, g }'
  done
done
