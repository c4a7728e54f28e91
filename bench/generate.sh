#!/usr/bin/env bash
# Generates the registry for the whole standard library of the installed Go on one thread and,
# in the same run, parses and documents the same files with the Go toolchain's go/parser and
# go/doc (only when go is installed). $1 is the benchmark build directory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
if command -v go >/dev/null; then
  goroot=$(go env GOROOT)
else
  goroot=$(grep '^QUARN_DEFAULT_GOROOT:' "$build/CMakeCache.txt" | cut -d= -f2)
fi
"$build/bench/generate_bench" "$goroot"
if command -v go >/dev/null; then
  (cd "$here/peers/godoc" && GOFLAGS=-mod=mod GOPROXY=off GOWORK=off go build -o "$build/bench/godoc_peer" .)
  "$build/bench/godoc_peer" "$goroot"
fi
