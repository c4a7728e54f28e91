#!/usr/bin/env bash
# Configuration parser against inih on generated files of 10 KB, 1 MB and 10 MB: entries found,
# throughput, peak memory per input byte (counted heap, and resident growth), and how much
# slower the 10 MB file parses than the 10 KB one. The 10 KB row parses 64 different files in
# turn (one file parsed over and over is learnt by the branch predictor), the others one file.
# Then 10 MB inputs that end in an error, each beside the valid 10 MB file, and the spread of
# 40 fresh processes parsing the 10 MB file, run in turn with inih's.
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
  goal=
  [ "$label" = 10MB ] && goal=" (goal at least 4.5)"
  awk -v l="$label" -v q="${mbs[$label.quarn]}" -v i="${mbs[$label.inih]}" -v g="$goal" \
      'BEGIN { printf "%-7s quarn/inih throughput %.3f%s\n", l, q / i, g }'
done
# Instructions of one parse of the valid 10 MB file, counted by callgrind where valgrind is
# installed: a figure that the noise of a shared machine does not move.
if command -v valgrind >/dev/null; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="$1" \
      "$exe" "$2" 1 "$work/10MB.1.conf" 2>&1 | sed -n 's/^==[0-9]*== Collected : *//p'
  }
  size=$(wc -c <"$work/10MB.1.conf")
  q=$(instructions 'quarn::ini::parse(quarn::ini::byteReader&)' quarn)
  i=$(instructions 'ini_parse' inih)
  awk -v q="$q" -v i="$i" -v s="$size" \
      'BEGIN { printf "10MB    instructions/byte: quarn %.2f (goal at most 9), inih %.2f\n", q / s, i / s }'
fi
awk -v a="${seconds[10MB.quarn]}" -v b="${seconds[10KB.quarn]}" \
    'BEGIN { printf "10MB/10KB parse time, quarn: %.0f (goal at most 1100)\n", a / b }'
read -r _ once _ _ < <("$exe" quarn 2560 "$work/10KB.1.conf")
awk -v a="${seconds[10MB.quarn]}" -v b="$once" \
    'BEGIN { printf "  the same with one 10 KB file parsed over and over: %.0f\n", a / b }'

# Errors: an unterminated quote opening the file (every later quote then closes or opens the
# wrong text, and the last one never closes), one at the end of a valid file, comment lines
# followed by a line that is no entry, and a valid file followed by one.
valid="$work/10MB.1.conf"
{ printf 'first = "never closed\n'; cat "$valid"; } >"$work/quote-first.conf"
{ cat "$valid"; printf 'last = "never closed\n'; } >"$work/quote-last.conf"
awk -v n="$(wc -c <"$valid")" 'BEGIN { for (i = 0; s < n; ++i) s += length(l = "# comment line " i) + 1; }
  END { for (j = 0; j < i; ++j) print "# comment line " j; print "1key = x" }' >"$work/comments-error.conf"
{ cat "$valid"; printf '= x\n'; } >"$work/valid-error.conf"
printf '\n%-15s %9s %12s %12s %14s\n' error-input ms heap-B/byte rss-B/byte x-valid-time
for kind in quote-first quote-last comments-error valid-error; do
  file="$work/$kind.conf"
  size=$(wc -c <"$file")
  read -r _ secs heap rss < <("$exe" quarn-error 15 "$file")
  awk -v k="$kind" -v t="$secs" -v h="$heap" -v r="$rss" -v s="$size" -v v="${seconds[10MB.quarn]}" \
      'BEGIN { printf "%-15s %9.1f %12.2f %12.2f %14.2f\n", k, t * 1e3, h / s, r / s, t / v }'
done
echo "  goal: at most 16 B/byte and 3x the valid-file time"

# Cold parses: each process parses the file once, quarn and inih in turn.
for ((run = 0; run < 40; ++run)); do
  for parser in quarn inih; do
    read -r _ secs _ _ < <("$exe" "$parser" 1 "$valid")
    echo "$parser $secs"
  done
done >"$work/cold"
cold() { awk -v p="$1" '$1 == p { print $2 * 1e3 }' "$work/cold" | sort -n; }
quantile() { awk -v q="$1" '{ v[NR] = $1 } END { i = int(q * NR + 0.999999); printf "%.1f", v[i < 1 ? 1 : i] }'; }
printf '\n%-6s %12s %12s %12s  (40 fresh processes, 10 MB)\n' parser median-ms p90-ms max-ms
for parser in quarn inih; do
  printf '%-6s %12s %12s %12s\n' "$parser" "$(cold "$parser" | quantile 0.5)" \
      "$(cold "$parser" | quantile 0.9)" "$(cold "$parser" | quantile 1)"
done
echo "  goal: quarn's p90 at most inih's median"
