#!/usr/bin/env bash
# The Go front end through the built tool and the real go command, offline, in a scratch home:
# - warm: `quarn exec strings.ToUpper x` with its cache directory filled, against the floor:
#   go run of the same generated main in the same cache directory, with a pure-Go package at the
#   framework's module path that only calls the function. Medians of 11 paired runs (each pair
#   in turn order), and the ratio (goal <= 1.3).
# - cold, new function: functions of the same package never run before, each in the cache that
#   ran the warm ones (as a cache in use is, with the host compiler's answers recorded), the Go
#   build cache warm, against go run of a plain main that calls strings.ToUpper (goal <= 2);
#   and, for comparison, strings.ToUpper run in a new cache each time, which asks the host
#   compiler's questions again.
# - cold: the same run right after the framework package's sources changed, so the go command
#   builds it again (the standard library stays cached); its parts, each measured on its own:
#   compiling the framework package (cgo), linking the program with the C++ archives (a warm
#   exec links too), and what a warm exec does besides.
# - in the child: the framework's own instructions for one call (describing, reading,
#   validating, calling, printing), as whole-process instructions (callgrind) of the program
#   minus those of the same program without the call: the generated Go main against a Go main
#   that links the framework package (so the C++ libraries, cgo and their start-up are in both)
#   but calls the function itself; the C++ front end with an equivalent C++ function against a
#   plain C++ program (the framework's static start-up stays on the C++ side). Goal <= 2x. Go's
#   preemption signals are off under callgrind.
# $1 is the benchmark build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
tool="$build/tool/quarn"
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
if ! command -v go >/dev/null || [ ! -x "$tool" ]; then
  echo "skipped: no go command or no tool"
  exit 0
fi
framework=$(sed -n 's/^module //p' "$build/go/quarn/go.mod")
export HOME="$tmp/home" GOFLAGS=-mod=mod GOPROXY=off GOWORK=off GO111MODULE=on GOTOOLCHAIN=local
export GOMODCACHE="$tmp/modcache"
mkdir -p "$HOME"

now() { date +%s%N; }
# ms START END: milliseconds between two now() readings.
ms() { echo $((($2 - $1) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

cache="$tmp/cache"
"$tool" exec --cache-dir "$cache" strings.ToUpper x >/dev/null
fdir=$(find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name tmp | head -n 1)
main="$fdir/main.go"
program=$(find "$fdir/bin" -type f | head -n 1)

# The floor: the generated main as it is, the framework's module path served by a package that
# calls the function and prints its result.
mkdir -p "$cache/floor" "$cache/purego"
cp "$main" "$cache/floor/main.go"
printf 'module %s\n\ngo 1.19\n' "$framework" >"$cache/purego/go.mod"
cat >"$cache/purego/quarn.go" <<'GO'
package quarn

import (
	"fmt"
	"os"
)

func RunFunction(_ string, f func(string) string) { fmt.Println(f(os.Args[1])) }
GO
printf 'module floor\n\ngo 1.19\n\nrequire %s v0.0.0\n\nreplace %s => ../purego\n' \
  "$framework" "$framework" >"$cache/floor/go.mod"
# As the tool does it: from inside the module directory.
floor_run() { (cd "$cache/floor" && go run "$cache/floor" x); }
floor_run >/dev/null

# microseconds, for the runs of a few milliseconds
us() { echo $((($2 - $1) / 1000)); }
tool_us=() floor_us=() direct_us=()
for i in $(seq 11); do
  order=(tool floor direct)
  [ $((i % 2)) -eq 0 ] && order=(direct floor tool)
  for side in "${order[@]}"; do
    t0=$(now)
    case "$side" in
    tool) "$tool" exec --cache-dir "$cache" strings.ToUpper x >/dev/null
      tool_us+=($(us "$t0" "$(now)")) ;;
    floor) floor_run >/dev/null
      floor_us+=($(us "$t0" "$(now)")) ;;
    direct) "$program" x >/dev/null
      direct_us+=($(us "$t0" "$(now)")) ;;
    esac
  done
done
warm_us=$(printf '%s\n' "${tool_us[@]}" | median)
floor_us=$(printf '%s\n' "${floor_us[@]}" | median)
direct_us=$(printf '%s\n' "${direct_us[@]}" | median)
warm=$((warm_us / 1000))
msf() { awk -v a="$1" 'BEGIN { printf "%.1f", a / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '%-44s %10s\n' "measure" "value"
printf '%-44s %8s ms\n' "warm exec strings.ToUpper (median of 11)" "$(msf "$warm_us")"
printf '%-44s %8s ms\n' "floor: go run, pure-Go package (median)" "$(msf "$floor_us")"
printf '%-44s %8s ms\n' "floor: the built program run directly" "$(msf "$direct_us")"
printf '%-44s %10s\n' "warm / go run floor (goal <= 1.3)" "$(ratio "$warm_us" "$floor_us")"
printf '%-44s %10s\n' "warm / built program (goal <= 4)" "$(ratio "$warm_us" "$direct_us")"

# Cold: a function never run before, the Go build cache warm, against go run of a plain main.
mkdir -p "$tmp/plain"
printf 'module plain\n\ngo 1.19\n' >"$tmp/plain/go.mod"
cat >"$tmp/plain/main.go" <<'GO'
package main

import (
	"fmt"
	"os"
	"strings"
)

func main() { fmt.Println(strings.ToUpper(os.Args[1])) }
GO
(cd "$tmp/plain" && go run . x >/dev/null)
new_ms=() run_ms=()
for function in strings.ToLower strings.TrimSpace strings.ToTitle strings.Title strings.Clone; do
  t0=$(now)
  "$tool" exec --cache-dir "$cache" "$function" x >/dev/null
  new_ms+=($(ms "$t0" "$(now)"))
  t0=$(now)
  (cd "$tmp/plain" && go run . x >/dev/null)
  run_ms+=($(ms "$t0" "$(now)"))
done
fresh_ms=()
for i in $(seq 5); do
  t0=$(now)
  "$tool" exec --cache-dir "$tmp/new$i" strings.ToUpper x >/dev/null
  fresh_ms+=($(ms "$t0" "$(now)"))
done
new=$(printf '%s\n' "${new_ms[@]}" | median)
gorun=$(printf '%s\n' "${run_ms[@]}" | median)
fresh=$(printf '%s\n' "${fresh_ms[@]}" | median)
printf '%-44s %8s ms\n' "cold exec, new function (median of 5)" "$new"
printf '%-44s %8s ms\n' "go run of a plain main (median of 5)" "$gorun"
printf '%-44s %10s\n' "cold / go run (goal <= 2)" "$(ratio "$new" "$gorun")"
printf '%-44s %8s ms\n' "cold exec in a new cache (median of 5)" "$fresh"

# Cold: an installed copy whose framework sources differ from everything built before.
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
installed="$tmp/prefix/bin/quarn"
fwdir="$tmp/prefix/share/quarn/go/quarn"
echo "// cold $(now)" >>"$fwdir/quarn.go"
t0=$(now)
"$installed" exec --cache-dir "$tmp/cold" strings.ToUpper x >/dev/null
cold=$(ms "$t0" "$(now)")
cdir=$(find "$tmp/cold" -mindepth 1 -maxdepth 1 -type d ! -name tmp | head -n 1)
echo "// cold again $(now)" >>"$fwdir/quarn.go"
t0=$(now)
(cd "$cdir" && go build "$framework")
compile=$(ms "$t0" "$(now)")
t0=$(now)
(cd "$cdir" && go build -o "$tmp/upper" .)
link=$(ms "$t0" "$(now)")
printf '%-44s %8s ms\n' "cold exec (framework package new)" "$cold"
printf '%-44s %8s ms\n' "  compile of the framework package (cgo)" "$compile"
printf '%-44s %8s ms\n' "  link with the C++ archives" "$link"
printf '%-44s %8s ms\n' "  the rest: as a warm exec (above)" "$warm"

if ! command -v valgrind >/dev/null; then
  echo "in-child instructions: skipped, no valgrind"
  exit 0
fi
# instructions BINARY ARGS...: whole-process instructions of one run.
instructions() {
  local out="$tmp/callgrind.out"
  rm -f "$out"
  GODEBUG=asyncpreemptoff=1 valgrind --tool=callgrind --callgrind-out-file="$out" "$@" \
    >/dev/null 2>&1 || return 1
  awk '/^summary:/ { print $2; exit } /^totals:/ { t = $2 } END { if (t != "") print t }' "$out" |
    head -n 1
}
mkdir -p "$tmp/linked"
cp "$cdir/go.mod" "$tmp/linked/go.mod"
cat >"$tmp/linked/main.go" <<GO
package main

import (
	"fmt"
	"os"
	"strings"

	_ "$framework"
)

func main() { fmt.Println(strings.ToUpper(os.Args[1])) }
GO
(cd "$tmp/linked" && go build -o "$tmp/linked/upper" .)
go_fw=$(instructions "$tmp/upper" x) || go_fw=
go_plain=$(instructions "$tmp/linked/upper" x) || go_plain=
cpp_fw=$(instructions "$build/bench/peers_goexec_upper" x) || cpp_fw=
cpp_plain=$(instructions "$build/bench/peers_goexec_plain" x) || cpp_plain=
if [ -z "$go_fw" ] || [ -z "$go_plain" ] || [ -z "$cpp_fw" ] || [ -z "$cpp_plain" ]; then
  echo "in-child instructions: a program did not run under callgrind"
  exit 0
fi
go_cost=$((go_fw - go_plain)) cpp_cost=$((cpp_fw - cpp_plain))
printf '%-44s %10s\n' "Go program, whole process instr" "$go_fw"
printf '%-44s %10s\n' "Go, framework linked, not called, instr" "$go_plain"
printf '%-44s %10s\n' "C++ program, whole process instr" "$cpp_fw"
printf '%-44s %10s\n' "plain C++ program, whole process instr" "$cpp_plain"
printf '%-44s %10s\n' "framework cost in the child, Go" "$go_cost"
printf '%-44s %10s\n' "framework cost in the child, C++" "$cpp_cost"
printf '%-44s %10s\n' "Go / C++ (goal <= 2)" "$(awk -v a="$go_cost" -v b="$cpp_cost" 'BEGIN { printf "%.2f", a / b }')"
