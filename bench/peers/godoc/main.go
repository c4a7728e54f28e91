// Command godoc is the peer of the registry generator's benchmark: for every standard package it
// selects the files with go/build, parses them whole (function bodies included) with comments
// with go/parser and builds the documentation view with go/doc, on one thread, and prints the
// same figures. Selection, parsing and documentation are timed, as on the generator's side.
//
// Usage: godoc GOROOT
package main

import (
	"fmt"
	"go/build"
	"go/doc"
	"go/parser"
	"go/token"
	"io/fs"
	"os"
	"path/filepath"
	"runtime"
	"strings"
	"syscall"
	"time"
)

func main() {
	runtime.GOMAXPROCS(1)
	src, err := filepath.EvalSymlinks(filepath.Join(os.Args[1], "src"))
	if err != nil {
		panic(err)
	}
	type pkg struct {
		dir, path string
		files     map[string]bool
	}
	var pkgs []pkg
	var files, bytes int
	filepath.WalkDir(src, func(dir string, d fs.DirEntry, err error) error {
		if err != nil || !d.IsDir() {
			return nil
		}
		rel, _ := filepath.Rel(src, dir)
		name := d.Name()
		if name == "testdata" || strings.HasPrefix(name, "_") || strings.HasPrefix(name, ".") || rel == "cmd" {
			return filepath.SkipDir
		}
		p, err := build.ImportDir(dir, 0)
		if err != nil {
			return nil
		}
		selected := map[string]bool{}
		for _, f := range append(p.GoFiles, p.CgoFiles...) {
			selected[f] = true
			if st, err := os.Stat(filepath.Join(dir, f)); err == nil {
				bytes += int(st.Size())
			}
			files++
		}
		pkgs = append(pkgs, pkg{dir, rel, selected})
		return nil
	})

	start := time.Now()
	entries := 0
	for _, p := range pkgs {
		if _, err := build.ImportDir(p.dir, 0); err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		fset := token.NewFileSet()
		parsed, err := parser.ParseDir(fset, p.dir, func(fi fs.FileInfo) bool { return p.files[fi.Name()] }, parser.ParseComments)
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		for _, ast := range parsed {
			d := doc.New(ast, p.path, doc.AllDecls|doc.PreserveAST)
			entries += 1 + len(d.Consts) + len(d.Vars) + len(d.Types) + len(d.Funcs)
		}
	}
	seconds := time.Since(start).Seconds()
	var usage syscall.Rusage
	syscall.Getrusage(syscall.RUSAGE_SELF, &usage)
	peak := float64(usage.Maxrss) * 1024
	mb := float64(bytes) / 1e6
	fmt.Printf("%-28s %8d packages %6d files %7.1f MB %8.3f s %8.1f MB/s %8.0f files/s %6.2f peak bytes/source byte %8d decls\n",
		"go/parser + go/doc", len(pkgs), files, mb, seconds, mb/seconds, float64(files)/seconds, peak/float64(bytes), entries)
}
