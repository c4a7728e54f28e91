#!/usr/bin/env bash
# The same small program (--verbose, --port, a repeatable --tag, one positional argument) with
# quarn, CLI11 and cxxopts: whole-process instructions of one run with 5 and with 10,000
# arguments (callgrind), instructions per additional argument, the compiler CPU time of the one
# source file at the build's flags (median of 3) and the stripped binary size; then the ratios of
# quarn to each peer and the goals. $1 is the benchmark build directory (Ninja).
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

peers=(quarn cli11 cxxopts)
declare -A label=([quarn]=quarn [cli11]=CLI11 [cxxopts]=cxxopts)

short=(--verbose --port=9000 --tag=a --tag=b name)
long=(--verbose --port=9000 name)
for ((i = 1; i <= 9997; i++)); do long+=("--tag=t$i"); done
expect_short="verbose=true port=9000 tags=2 last-tag=b arg=name"
expect_long="verbose=true port=9000 tags=9997 last-tag=t9997 arg=name"

# instructions BINARY ARGS...: the whole-process instruction count of one run under callgrind.
instructions() {
  local out="$tmp/callgrind.out"
  rm -f "$out"
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1 || return 1
  awk '/^summary:/ { print $2; found = 1; exit }
       /^totals:/ { t = $2 }
       END { if (!found && t != "") print t }' "$out"
}

# compile_seconds PEER: the median of 3 compilations of the program's source file to an object
# file, with the command line the build itself uses. The time is the compiler's CPU time (user
# and system), which a busy machine inflates much less than the elapsed time.
compile_seconds() {
  local cmd times=() t TIMEFORMAT='%U %S'
  cmd=$(ninja -C "$build" -t commands "bench/peers_args_$1" 2>/dev/null |
    grep -F -- "bench/peers/args/$1.cpp" | grep -F -- " -c " | tail -n 1) || return 1
  cmd=$(sed -E "s| -o [^ ]+| -o $tmp/$1.o|" <<<"$cmd")
  for _ in 1 2 3; do
    rm -f "$tmp/$1.o"
    t=$({ time { (cd "$build" && sh -c "$cmd") >/dev/null 2>&1; }; } 2>&1)
    [ -f "$tmp/$1.o" ] || return 1
    times+=("$(awk '{ print $1 + $2 }' <<<"$t")")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p | awk '{ printf "%.2f", $1 }'
}

# stripped_bytes BINARY: the size of a stripped copy.
stripped_bytes() {
  strip -o "$tmp/stripped" "$1" && stat -c %s "$tmp/stripped"
}

have_valgrind=1
command -v valgrind >/dev/null || have_valgrind=0
declare -A i5 i10k per_arg secs bytes
printf '%-14s %14s %14s %12s %14s %12s\n' program "instr, 5 args" "instr, 10000" "instr/arg" \
  "compile cpu s" "stripped B"
for p in "${peers[@]}"; do
  bin="$build/bench/peers_args_$p"
  if [ ! -x "$bin" ]; then
    printf '%-14s skipped: %s is not built\n' "${label[$p]}" "$bin"
    continue
  fi
  # A program that does not print the expected line is reported, not measured.
  got=$("$bin" "${short[@]}" 2>&1) || true
  if [ "$got" != "$expect_short" ]; then
    printf '%-14s skipped: 5 arguments print "%s"\n' "${label[$p]}" "$(head -n 1 <<<"$got")"
    continue
  fi
  got=$("$bin" "${long[@]}" 2>&1) || true
  if [ "$got" != "$expect_long" ]; then
    printf '%-14s skipped: 10000 arguments print "%s"\n' "${label[$p]}" "$(head -n 1 <<<"$got")"
    continue
  fi
  secs[$p]=$(compile_seconds "$p") || secs[$p]="n/a"
  bytes[$p]=$(stripped_bytes "$bin")
  if [ "$have_valgrind" -eq 1 ]; then
    i5[$p]=$(instructions "$bin" "${short[@]}") || i5[$p]="n/a"
    i10k[$p]=$(instructions "$bin" "${long[@]}") || i10k[$p]="n/a"
    if [[ ${i5[$p]} =~ ^[0-9]+$ && ${i10k[$p]} =~ ^[0-9]+$ ]]; then
      per_arg[$p]=$(awk -v a="${i5[$p]}" -v b="${i10k[$p]}" \
        'BEGIN { printf "%.0f", (b - a) / 9995 }')
    else
      per_arg[$p]="n/a"
    fi
  else
    i5[$p]="n/a" i10k[$p]="n/a" per_arg[$p]="n/a"
  fi
  printf '%-14s %14s %14s %12s %14s %12s\n' "${label[$p]}" "${i5[$p]}" "${i10k[$p]}" \
    "${per_arg[$p]}" "${secs[$p]}" "${bytes[$p]}"
done
[ "$have_valgrind" -eq 1 ] || echo "note: valgrind is not installed; instruction counts skipped"
# quarn reads every variable of the environment for its options; the peers read none.
echo "note: run with the caller's environment, $(env -0 | tr -cd '\0' | wc -c) variables"

# ratio A B: A/B to two places, or n/a unless both are numbers.
ratio() {
  if [[ ${1:-} =~ ^[0-9.]+$ && ${2:-} =~ ^[0-9.]+$ ]] &&
    awk -v b="$2" 'BEGIN { exit !(b > 0) }'; then
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
  else
    echo n/a
  fi
}
[ -n "${bytes[quarn]:-}" ] || exit 0
for peer in cli11 cxxopts; do
  [ -n "${bytes[$peer]:-}" ] || continue
  printf '%-14s %14s %14s %12s %14s %12s\n' "quarn/${label[$peer]}" \
    "$(ratio "${i5[quarn]}" "${i5[$peer]}")" "$(ratio "${i10k[quarn]}" "${i10k[$peer]}")" \
    "$(ratio "${per_arg[quarn]}" "${per_arg[$peer]}")" \
    "$(ratio "${secs[quarn]}" "${secs[$peer]}")" "$(ratio "${bytes[quarn]}" "${bytes[$peer]}")"
done

# goal TEXT CONDITION: whether the goal is met; CONDITION is an awk expression over numbers.
goal() {
  local verdict="not met"
  if awk "BEGIN { exit !($2) }"; then verdict=met; fi
  printf 'goal: %-68s %s\n' "$1" "$verdict"
}
if [[ ${i5[quarn]} =~ ^[0-9]+$ && ${i5[cli11]:-} =~ ^[0-9]+$ ]]; then
  goal "fewer instructions than CLI11 at 5 arguments" "${i5[quarn]} < ${i5[cli11]}"
fi
if [[ ${per_arg[quarn]} =~ ^[0-9]+$ ]]; then
  goal "under 1,000 instructions per additional argument" "${per_arg[quarn]} < 1000"
fi
if [[ ${secs[quarn]} =~ ^[0-9.]+$ ]]; then
  goal "compile time under 2.5 s at -O2 (compiler CPU time)" "${secs[quarn]} < 2.5"
fi
if [[ ${bytes[quarn]} =~ ^[0-9]+$ && ${bytes[cli11]:-} =~ ^[0-9]+$ ]]; then
  goal "stripped binary at most 2x CLI11's" "${bytes[quarn]} <= 2 * ${bytes[cli11]}"
fi
