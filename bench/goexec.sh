#!/usr/bin/env bash
# The Go front end through the built tool and the real go command, offline, in a scratch home:
# - warm: `quarn exec strings.ToUpper x` with its cache directory filled, against the floor:
#   go run of the same generated main in the same cache directory, with a pure-Go package at the
#   framework's module path that only calls the function. Medians of 11 paired runs (each pair
#   in turn order), and the ratio (goal <= 1.3).
# - cold: the same run right after the framework package's sources changed, so the go command
#   builds it again (the standard library stays cached); its parts: compiling the framework
#   package (cgo), linking the program with the C++ archives, and the rest (go.mod edit, go get,
#   go run's own work).
# - in the child: instructions (callgrind) spent inside the entry of one call (describing,
#   reading, validating, calling, printing), the Go program's quarn.Exec against the C++ front
#   end's driver entry for an equivalent C++ function (goal <= 2x).
# $1 is the benchmark build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
tool="$build/quarn/cmd/quarn/quarn"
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
main=$(find "$fdir" -maxdepth 1 -name '*.go' | head -n 1)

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

func Exec(f func(string) string) { fmt.Println(f(os.Args[1])) }
GO
printf 'module floor\n\ngo 1.19\n\nrequire %s v0.0.0\n\nreplace %s => ../purego\n' \
  "$framework" "$framework" >"$cache/floor/go.mod"
# As the tool does it: from inside the module directory.
floor_run() { (cd "$cache/floor" && go run "$cache/floor" x); }
floor_run >/dev/null

tool_ms=() floor_ms=()
for i in $(seq 11); do
  pair=(tool floor)
  [ $((i % 2)) -eq 0 ] && pair=(floor tool)
  for side in "${pair[@]}"; do
    t0=$(now)
    if [ "$side" = tool ]; then
      "$tool" exec --cache-dir "$cache" strings.ToUpper x >/dev/null
      tool_ms+=($(ms "$t0" "$(now)"))
    else
      floor_run >/dev/null
      floor_ms+=($(ms "$t0" "$(now)"))
    fi
  done
done
warm=$(printf '%s\n' "${tool_ms[@]}" | median)
floor=$(printf '%s\n' "${floor_ms[@]}" | median)
printf '%-44s %10s\n' "measure" "value"
printf '%-44s %8s ms\n' "warm exec strings.ToUpper (median of 11)" "$warm"
printf '%-44s %8s ms\n' "floor: go run, pure-Go package (median)" "$floor"
printf '%-44s %10s\n' "warm / floor (goal <= 1.3)" "$(awk -v a="$warm" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')"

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
printf '%-44s %8s ms\n' "  the rest (go.mod edit, go get, go run)" "$((cold - compile - link))"

if ! command -v valgrind >/dev/null; then
  echo "in-child instructions: skipped, no valgrind"
  exit 0
fi
# instructions PATTERN BINARY ARGS...: instructions inside functions matching PATTERN.
instructions() {
  local pattern=$1 out="$tmp/callgrind.out"
  shift
  rm -f "$out"
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="$pattern" "$@" \
    >/dev/null 2>&1 || return 1
  awk '/^summary:/ { print $2; exit } /^totals:/ { t = $2 } END { if (t != "") print t }' "$out" |
    head -n 1
}
go_ir=$(instructions "$framework.Exec" "$tmp/upper" x) || go_ir=
cpp_ir=$(instructions 'quarn::detail::execProcess*' "$build/bench/peers_goexec_upper" x) || cpp_ir=
printf '%-44s %10s\n' "in-child instr, Go quarn.Exec" "${go_ir:-?}"
printf '%-44s %10s\n' "in-child instr, C++ driver entry" "${cpp_ir:-?}"
if [ -n "$go_ir" ] && [ -n "$cpp_ir" ]; then
  printf '%-44s %10s\n' "Go / C++ (goal <= 2)" "$(awk -v a="$go_ir" -v b="$cpp_ir" 'BEGIN { printf "%.2f", a / b }')"
fi
