#!/usr/bin/env bash
# A large result through the Go front end against the C++ front end: a function returning the
# integers 0 to 10^7 - 1, printed by the framework to /dev/null, as the program a user writes
# (peers/goresults). Two pairs: Go's []int against C++'s std::vector<int>, and Go's []int64
# against std::vector<std::int64_t>. Both sides print the same bytes (checked first). Elapsed time
# and peak resident memory (/usr/bin/time), medians of 5 paired runs, alternating which side runs
# first, and the Go / C++ ratios: time goal <= 1.5 for both pairs; memory goal <= 1.5 where the
# elements are as wide on both sides (Go's int is 8 bytes, so its 10^7 ints alone take 80 MB,
# twice the C++ ints: that pair's memory ratio is shown without a goal).
# $1 is the benchmark build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
cpp="$build/bench/peers_goresults_ints"
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
if ! command -v go >/dev/null || [ ! -f "$build/go/quarn/go.mod" ]; then
  echo "skipped: no go command or no Go module directory"
  exit 0
fi
if [ ! -x /usr/bin/time ]; then
  echo "skipped: no /usr/bin/time"
  exit 0
fi
framework=$(sed -n 's/^module //p' "$build/go/quarn/go.mod")
export HOME="$tmp/home" GOFLAGS=-mod=mod GOPROXY=off GOWORK=off GO111MODULE=on GOTOOLCHAIN=local
export GOMODCACHE="$tmp/modcache"
mkdir -p "$HOME" "$tmp/peer"
source_dir=$(cd "$(dirname "$0")/peers/goresults" && pwd)
sed "s|\"quarn.dev/quarn\"|\"$framework\"|" "$source_dir/main.go" >"$tmp/peer/main.go"
printf 'module peer\n\ngo 1.19\n\nrequire %s v0.0.0\n\nreplace %s => %s\n' \
  "$framework" "$framework" "$build/go/quarn" >"$tmp/peer/go.mod"
(cd "$tmp/peer" && go build -o "$tmp/goints" .)
go="$tmp/goints"
n=10000000

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
goal() {
  local verdict="not met"
  if awk "BEGIN { exit !($2) }"; then verdict=met; fi
  printf 'goal: %-60s %s\n' "$1" "$verdict"
}
# measure BINARY ARGS...: "SECONDS KILOBYTES" of one run printing to /dev/null.
measure() {
  /usr/bin/time -f '%e %M' -o "$tmp/time" "$@" >/dev/null
  cat "$tmp/time"
}

printf '%-46s %10s %10s\n' "run (median of 5)" "seconds" "peak MB"
for fn in ints int64s; do
  if [ "$("$go" "$fn" "$n" | cksum)" != "$("$cpp" "$fn" "$n" | cksum)" ]; then
    echo "$fn: the Go and C++ programs print different output"
    exit 1
  fi
  go_s=() go_kb=() cpp_s=() cpp_kb=()
  for i in 1 2 3 4 5; do
    order=(go cpp)
    [ $((i % 2)) -eq 0 ] && order=(cpp go)
    for side in "${order[@]}"; do
      if [ "$side" = go ]; then
        read -r s kb < <(measure "$go" "$fn" "$n")
        go_s+=("$s") go_kb+=("$kb")
      else
        read -r s kb < <(measure "$cpp" "$fn" "$n")
        cpp_s+=("$s") cpp_kb+=("$kb")
      fi
    done
  done
  gs=$(printf '%s\n' "${go_s[@]}" | median) gk=$(printf '%s\n' "${go_kb[@]}" | median)
  cs=$(printf '%s\n' "${cpp_s[@]}" | median) ck=$(printf '%s\n' "${cpp_kb[@]}" | median)
  case "$fn" in
  ints) label_go="Go []int" label_cpp="C++ std::vector<int>" ;;
  int64s) label_go="Go []int64" label_cpp="C++ std::vector<std::int64_t>" ;;
  esac
  mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
  printf '%-46s %10s %10s\n' "$label_go, 10^7 printed" "$gs" "$(mb "$gk")"
  printf '%-46s %10s %10s\n' "$label_cpp, 10^7 printed" "$cs" "$(mb "$ck")"
  printf '%-46s %10s\n' "$fn: time Go / C++ (goal <= 1.5)" "$(ratio "$gs" "$cs")"
  goal "$fn: time Go <= 1.5x C++" "$gs <= 1.5 * $cs"
  if [ "$fn" = ints ]; then
    printf '%-46s %10s\n' "$fn: peak memory Go / C++ (elements 8 B / 4 B)" "$(ratio "$gk" "$ck")"
  else
    printf '%-46s %10s\n' "$fn: peak memory Go / C++ (goal <= 1.5)" "$(ratio "$gk" "$ck")"
    goal "$fn: peak memory Go <= 1.5x C++" "$gk <= 1.5 * $ck"
  fi
done
