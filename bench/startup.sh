#!/usr/bin/env bash
# Start-up: the small argument-reading program (peers/args: --verbose, --port, a repeatable
# --tag, one positional argument) with quarn, with CLI11 and without any library (the
# baseline), each linked the default way and with libstdc++ and libgcc linked statically, run
# with 5 arguments in environments of 0, 50 and 500 variables (and nothing else: env -i).
# Figures are whole-process instructions of one run (callgrind) and the instructions each
# variable adds, (500 - 0) / 500; quarn reads every variable for its options, the others read
# none. Then the same program with the Go front end against Go's flag package, whole-process
# instructions at 50 variables. $1 is the benchmark build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
if ! command -v valgrind >/dev/null; then
  echo "skipped: valgrind is not installed"
  exit 0
fi
valgrind=$(command -v valgrind)

args=(--verbose --port=9000 --tag=a --tag=b name)
expect="verbose=true port=9000 tags=2 last-tag=b arg=name"

# An environment of N variables, named as a login session's are (a few begin with the
# programs' first letter, so quarn converts those names in full), values of path length.
stems=(PATH HOME LANG LC_ALL XDG_DATA_DIRS SHELL TERM USER PWD DISPLAY SSH_AUTH_SOCK GOPATH
  JAVA_HOME MANPATH EDITOR PAGER HISTSIZE OLDPWD LOGNAME MAIL DBUS_SESSION_BUS_ADDRESS
  QT_IM_MODULE KDE_FULL_SESSION WAYLAND_DISPLAY npm_config_prefix)
environment() {
  local i
  for ((i = 0; i < $1; i++)); do
    printf '%s_%d=/usr/local/share/%s/value-%d\n' "${stems[i % ${#stems[@]}]}" "$i" \
      "${stems[i % ${#stems[@]}],,}" "$i"
  done
}

# instructions N BINARY ARGS...: whole-process instructions of one run in an environment of N
# variables.
instructions() {
  local n=$1 out="$tmp/callgrind.out"
  shift
  rm -f "$out"
  mapfile -t vars < <(environment "$n")
  env -i "${vars[@]}" GODEBUG=asyncpreemptoff=1 "$valgrind" --tool=callgrind \
    --callgrind-out-file="$out" "$@" >/dev/null 2>&1 || return 1
  awk '/^summary:/ { print $2; found = 1; exit }
       /^totals:/ { t = $2 }
       END { if (!found && t != "") print t }' "$out"
}
# The variable GODEBUG is in every run, so every program sees the same environment.

# goal TEXT CONDITION: whether the goal is met; CONDITION is an awk expression over numbers.
goal() {
  local verdict="not met"
  if awk "BEGIN { exit !($2) }"; then verdict=met; fi
  printf 'goal: %-68s %s\n' "$1" "$verdict"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A count per
programs=(baseline cli11 quarn)
declare -A label=([baseline]=baseline [cli11]=CLI11 [quarn]=quarn)
printf '%-24s %12s %12s %12s %10s\n' program "0 vars" "50 vars" "500 vars" "instr/var"
for mode in shared static; do
  for p in "${programs[@]}"; do
    bin="$build/bench/peers_startup_${p}_${mode}"
    name="${label[$p]}, ${mode/shared/default link}"
    got=$(env -i "$bin" "${args[@]}" 2>&1) || true
    if [ "$got" != "$expect" ]; then
      printf '%-24s skipped: prints "%s"\n' "$name" "$(head -n 1 <<<"$got")"
      continue
    fi
    for n in 0 50 500; do
      count[$p.$mode.$n]=$(instructions "$n" "$bin" "${args[@]}") || count[$p.$mode.$n]=0
    done
    per[$p.$mode]=$(awk -v a="${count[$p.$mode.0]}" -v b="${count[$p.$mode.500]}" \
      'BEGIN { printf "%.0f", (b - a) / 500 }')
    printf '%-24s %12s %12s %12s %10s\n' "$name" "${count[$p.$mode.0]}" "${count[$p.$mode.50]}" \
      "${count[$p.$mode.500]}" "${per[$p.$mode]}"
  done
done
for mode in shared static; do
  m=${mode/shared/default link}
  m=${m/static/static libstdc++}
  [ -n "${per[quarn.$mode]:-}" ] && [ -n "${per[baseline.$mode]:-}" ] || continue
  printf '%-44s %s\n' "quarn/baseline per variable, $m" \
    "$(ratio "${per[quarn.$mode]}" "${per[baseline.$mode]}")"
  goal "per variable <= 1.1x the baseline's, $m" \
    "${per[quarn.$mode]} <= 1.1 * ${per[baseline.$mode]}"
  [ -n "${per[cli11.$mode]:-}" ] || continue
  for n in 0 50 500; do
    printf '%-44s %s\n' "quarn/CLI11 at $n variables, $m" \
      "$(ratio "${count[quarn.$mode.$n]}" "${count[cli11.$mode.$n]}")"
  done
  goal "fewer instructions than CLI11 at 0, 50, 500 variables, $m" \
    "${count[quarn.$mode.0]} < ${count[cli11.$mode.0]} && \
     ${count[quarn.$mode.50]} < ${count[cli11.$mode.50]} && \
     ${count[quarn.$mode.500]} < ${count[cli11.$mode.500]}"
done

# The Go front end against flag, built offline with the framework's module directory.
if ! command -v go >/dev/null || [ ! -f "$build/go/quarn/go.mod" ]; then
  echo "Go programs: skipped, no go command or no Go module directory"
  exit 0
fi
framework=$(sed -n 's/^module //p' "$build/go/quarn/go.mod")
export HOME="$tmp/home" GOFLAGS=-mod=mod GOPROXY=off GOWORK=off GO111MODULE=on GOTOOLCHAIN=local
export GOMODCACHE="$tmp/modcache" GOCACHE="$tmp/gocache"
mkdir -p "$HOME"
source_dir=$(cd "$(dirname "$0")/peers/startup" && pwd)
for p in goquarn goflag; do
  mkdir -p "$tmp/$p"
  sed "s|\"quarn.dev/quarn\"|\"$framework\"|" "$source_dir/$p/main.go" >"$tmp/$p/main.go"
  if [ "$p" = goquarn ]; then
    printf 'module peer\n\ngo 1.19\n\nrequire %s v0.0.0\n\nreplace %s => %s\n' \
      "$framework" "$framework" "$build/go/quarn" >"$tmp/$p/go.mod"
  else
    printf 'module peer\n\ngo 1.19\n' >"$tmp/$p/go.mod"
  fi
  (cd "$tmp/$p" && go build -o "$tmp/$p/$p" .)
done
declare -A go_count
for p in goquarn goflag; do
  got=$(env -i "$tmp/$p/$p" "${args[@]}" 2>&1) || true
  if [ "$got" != "$expect" ]; then
    printf '%-24s skipped: prints "%s"\n' "$p" "$(head -n 1 <<<"$got")"
    exit 0
  fi
  go_count[$p]=$(instructions 50 "$tmp/$p/$p" "${args[@]}")
done
printf '%-44s %12s\n' "Go front end, 50 variables, instr" "${go_count[goquarn]}"
printf '%-44s %12s\n' "Go flag, 50 variables, instr" "${go_count[goflag]}"
printf '%-44s %12s\n' "Go front end / flag" "$(ratio "${go_count[goquarn]}" "${go_count[goflag]}")"
goal "Go front end <= 2.5x the flag program's instructions" \
  "${go_count[goquarn]} <= 2.5 * ${go_count[goflag]}"
