// Package quarn turns ordinary Go functions into command-line programs.
//
//	type Options struct{ Shout bool }
//	func Greet(o Options, name string) string { ... }
//	func main() { quarn.Exec(Greet, quarn.Etc(), quarn.UserConfig()) }
//
// The signature of an implementation decides its inputs: fields of struct parameters are
// options, other parameters positional arguments (a variadic last one takes any number), and
// io.Reader and io.Writer parameters receive standard input and output. Options can also come
// from environment variables and configuration files; results are printed, an error result
// ends the run with its message and status 1.
//
// The framework itself is the C++ library this package links: the package describes the
// function and its types with Go's reflection, hands them over, and converts values at the
// call. Everything runs on the goroutine that calls Exec.
package quarn

import (
	"os"
	"runtime/debug"
	"strings"
)

// Cmd is one command of a tree: plain data, copied freely.
type Cmd struct {
	name          string
	impl          interface{}
	subcommands   []Cmd
	isDefault     bool
	minPositional int
	maxPositional int
	shortForms    []string
}

// Command returns a command named name with implementation impl (a function, or nil for a
// command that only groups subcommands).
func Command(name string, impl interface{}, subcmds ...Cmd) Cmd {
	return Cmd{name: name, impl: impl, subcommands: append([]Cmd(nil), subcmds...)}
}

// Default returns cmd marked to run when its parent has no implementation and the arguments
// name no other child.
func Default(cmd Cmd) Cmd {
	cmd.isDefault = true
	return cmd
}

// MinPositional returns cmd requiring at least min positional arguments; 0 or less sets no
// bound.
func MinPositional(cmd Cmd, min int) Cmd {
	cmd.minPositional = min
	return cmd
}

// MaxPositional returns cmd accepting at most max positional arguments; 0 or less sets no
// bound.
func MaxPositional(cmd Cmd, max int) Cmd {
	cmd.maxPositional = max
	return cmd
}

// ShortForms returns cmd with the pairs of an option's long name and its one-letter short
// form added: ShortForms(cmd, "verbose", "v", "output", "o").
func ShortForms(cmd Cmd, pairs ...string) Cmd {
	cmd.shortForms = append(append([]string(nil), cmd.shortForms...), pairs...)
	return cmd
}

type configKind int

const (
	mergeConfig configKind = iota
	etcConfig
	userConfig
	optionConfig
	versionConfig
)

// Config is a source of configuration files: plain data, copied freely.
type Config struct {
	kind     configKind
	merge    []Config
	optional bool
	version  string
}

// Etc is the optional system-wide file /etc/NAME/config of the command being run.
func Etc() Config { return Config{kind: etcConfig, optional: true} }

// UserConfig is the optional pair of per-user files $HOME/.NAME/config and
// $HOME/.config/NAME/config, the second overriding the first.
func UserConfig() Config { return Config{kind: userConfig, optional: true} }

// ConfigFromOption is the files named by the config option on the command line.
func ConfigFromOption() Config { return Config{kind: optionConfig} }

// Version declares the program's version, given beside the sources:
// Exec(tree, Etc(), Version("1.2.0")) makes "PROG --version" print "PROG 1.2.0", and the man
// page carry it. It is no source of values. The first version found, depth first, counts. A
// program that declares none takes its module's version from the build information, when the
// binary was built from a module at a version ("go install example.com/prog@v1.2.0" gives
// 1.2.0).
func Version(v string) Config { return Config{kind: versionConfig, version: v} }

// MergeConfig combines sources, a later one overriding an earlier one key by key.
func MergeConfig(conf ...Config) Config {
	return Config{kind: mergeConfig, merge: append([]Config(nil), conf...)}
}

// OptionalConfig returns conf with every source at every depth optional: a missing or
// unreadable file is skipped.
func OptionalConfig(conf Config) Config {
	conf.optional = true
	members := make([]Config, len(conf.merge))
	for i, m := range conf.merge {
		members[i] = OptionalConfig(m)
	}
	conf.merge = members
	return conf
}

// Exec runs the program: impl is a command tree (Cmd) or a bare implementation, conf the
// configuration sources, a later one overriding an earlier one. It returns after a successful
// run; a failed run ends the process with status 1, a malformed tree panics.
func Exec(impl interface{}, conf ...Config) {
	tree, ok := impl.(Cmd)
	if !ok {
		tree = Command("", impl)
	}
	source := MergeConfig(conf...)
	if !declaresVersion(source) {
		info, _ := debug.ReadBuildInfo()
		if v := moduleVersion(info); v != "" {
			source = MergeConfig(source, Version(v))
		}
	}
	run(tree, source, os.Args)
}

// RunFunction runs fn as the program's only command, without configuration sources; help,
// usage lines and hints show the program as usage ("quarn exec strings.Repeat") rather than
// by its file name. It is made for programs that run a function they were not written for:
// when the framework cannot take fn's signature, the process writes one line on standard error
// and exits with status 1,
//
//	USAGE: cannot run: parameter NAME (TYPE): REASON
//
// with NAME the parameter's name in the documentation registry, else its position (#1, #2,
// ...), while arguments asking for help still show the help, with the reason, and exit 0.
// Otherwise it behaves as Exec(fn).
func RunFunction(usage string, fn interface{}) {
	runFunction(usage, fn, os.Args)
}

func declaresVersion(c Config) bool {
	if c.kind == versionConfig && c.version != "" {
		return true
	}
	for _, m := range c.merge {
		if declaresVersion(m) {
			return true
		}
	}
	return false
}

// moduleVersion is the main module's version in the build information, without the "v" of
// Go's module versions (v1.2.0 is 1.2.0, as a program declaring Version("1.2.0") shows it); ""
// when there is none, or when the binary was built from a module's own directory, which has
// no version ("(devel)").
func moduleVersion(info *debug.BuildInfo) string {
	if info == nil {
		return ""
	}
	v := info.Main.Version
	if v == "" || v == "(devel)" {
		return ""
	}
	if len(v) > 1 && v[0] == 'v' && v[1] >= '0' && v[1] <= '9' {
		return strings.TrimPrefix(v, "v")
	}
	return v
}
