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
echo "# quarn generator: per package, locates it (lists the directory, selects files by name and"
echo "#   build constraints, reads them), parses every selected file whole (function bodies and"
echo "#   initialisers included) with comments, builds the documentation view, takes every entry;"
echo "#   then formats the registry source into a counting sink. One thread."
echo "# go/parser + go/doc: per package, go/build.ImportDir selects the files, go/parser.ParseDir"
echo "#   parses them whole with ParseComments, go/doc.New(AllDecls|PreserveAST) builds the view."
echo "#   GOMAXPROCS=1. Peak memory is each process's maximum resident set."
ours=$("$build/bench/generate_bench" "$goroot")
echo "$ours"
if command -v go >/dev/null; then
  (cd "$here/peers/godoc" && GOFLAGS=-mod=mod GOPROXY=off GOWORK=off go build -o "$build/bench/godoc_peer" .)
  theirs=$("$build/bench/godoc_peer" "$goroot")
  echo "$theirs"
  # Throughput is the field before "MB/s", memory the one before "peak".
  field() { awk -v word="$2" '{ for (i = 2; i <= NF; i++) if ($i == word) print $(i - 1) }' <<<"$1"; }
  awk -v a="$(field "$ours" MB/s)" -v b="$(field "$theirs" MB/s)" \
    'BEGIN { printf "%-28s %.2fx the throughput of go/parser + go/doc\n", "ratio", a / b }'
fi
