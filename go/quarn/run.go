package quarn

// #include <stdlib.h>
// #include "quarn_bridge.h"
//
// extern char** environ;
//
// static size_t quarn_go_environ_count(void) {
//   size_t n = 0;
//   while (environ[n] != NULL) ++n;
//   return n;
// }
//
// // The argument list of the run, reachable from here while it lasts: a failed run ends the
// // process inside quarn_exec, and leak checkers count what only Go's stack still refers to.
// static char** quarn_go_args;
//
// static char** quarn_go_new_args(size_t n) {
//   quarn_go_args = calloc(n + 1, sizeof(char*));
//   return quarn_go_args;
// }
//
// static void quarn_go_free_args(void) {
//   for (char** a = quarn_go_args; a != NULL && *a != NULL; ++a) free(*a);
//   free(quarn_go_args);
//   quarn_go_args = NULL;
// }
import "C"

import (
	"fmt"
	"os"
	"reflect"
	"runtime"
	"strconv"
	"strings"
	"unsafe"
)

// run hands the tree, the source, the argument list and the environment to the framework's
// driver. A failed run ends the process inside; a malformed tree comes back as a message.
func run(tree Cmd, conf Config, args []string) {
	cmd := newCmd(tree)
	defer C.quarn_cmd_free(cmd)
	source := newConfig(conf)
	defer C.quarn_config_free(source)
	withArgs(args, func(cargs **C.char, nargs C.size_t, env **C.char, nenv C.size_t) {
		if failure := C.quarn_exec(cmd, source, cargs, nargs, env, nenv); failure != nil {
			defer C.quarn_free(unsafe.Pointer(failure))
			panic(C.GoString(failure))
		}
	})
}

// runFunction runs fn alone, shown as usage; a signature the framework cannot take is refused
// as the user's failure.
func runFunction(usage string, fn interface{}, args []string) {
	if fn == nil {
		refuse(usage, "no function")
	}
	impl, why := describedImpl(reflect.ValueOf(fn))
	if why != "" {
		refuse(usage, why)
	}
	defer C.quarn_value_free(impl)
	withArgs(args, func(cargs **C.char, nargs C.size_t, env **C.char, nenv C.size_t) {
		C.quarn_exec_function(impl, text(usage), cargs, nargs, env, nenv)
	})
}

func refuse(usage, why string) {
	fmt.Fprintf(os.Stderr, "%s: cannot run: %s\n", usage, why)
	os.Exit(1)
}

// withArgs calls f with the argument list as C strings and the environment. The environment
// goes as the C library holds it, which Go's os.Setenv keeps current in a program that links
// C, so it is neither copied nor converted.
func withArgs(args []string, f func(cargs **C.char, nargs C.size_t, env **C.char, nenv C.size_t)) {
	cargs := unsafe.Slice(C.quarn_go_new_args(C.size_t(len(args))), len(args))
	defer C.quarn_go_free_args()
	for i, a := range args {
		cargs[i] = C.CString(a)
	}
	env := (**C.char)(unsafe.Pointer(C.environ))
	f(first(cargs), C.size_t(len(args)), env, C.quarn_go_environ_count())
}

// describedImpl is implValue(v), or why a type of v's signature cannot be described: each
// parameter and result is described on its own first, so the reason names the one at fault.
func describedImpl(v reflect.Value) (impl *C.quarn_value, why string) {
	if v.Kind() == reflect.Func {
		t := v.Type()
		for i := 0; i < t.NumIn(); i++ {
			if fault := describing(func() { implParam(t, i) }); fault != "" {
				return nil, "parameter " + paramName(v, i) + " (" + t.In(i).String() + "): " + fault
			}
		}
		for i := 0; i < t.NumOut(); i++ {
			if fault := describing(func() { implResult(t, i) }); fault != "" {
				return nil, "result #" + strconv.Itoa(i+1) + " (" + t.Out(i).String() + "): " + fault
			}
		}
	}
	if fault := describing(func() { impl = implValue(v) }); fault != "" {
		return nil, fault
	}
	return impl, ""
}

// describing runs f and returns the message of a description the library refused in it.
func describing(f func()) (fault string) {
	defer func() {
		if p := recover(); p != nil {
			refused, ok := p.(describeFault)
			if !ok {
				panic(p)
			}
			fault = refused.message
		}
	}()
	f()
	return ""
}

// paramName is the name of fn's parameter i in the documentation registry (whose entry of a
// function ends with the line "func(name, ...)"), else its position as #1, #2, ...
func paramName(fn reflect.Value, i int) string {
	entry := strings.TrimRight(goString(C.quarn_lorekeep_lookup(text(funcName(fn)))), "\n")
	line := entry[strings.LastIndexByte(entry, '\n')+1:]
	if strings.HasPrefix(line, "func(") && strings.HasSuffix(line, ")") {
		names := strings.Split(line[len("func("):len(line)-1], ",")
		if len(names) == fn.Type().NumIn() && strings.TrimSpace(names[i]) != "" {
			return strings.TrimSpace(names[i])
		}
	}
	return "#" + strconv.Itoa(i+1)
}

func newCmd(c Cmd) *C.quarn_cmd {
	var impl *C.quarn_value
	if c.impl != nil {
		impl = implValue(reflect.ValueOf(c.impl))
		defer C.quarn_value_free(impl)
	}
	cmd := C.quarn_cmd_new(text(c.name), impl)
	for _, sub := range c.subcommands {
		s := newCmd(sub)
		C.quarn_cmd_add_subcommand(cmd, s)
		C.quarn_cmd_free(s)
	}
	if c.isDefault {
		C.quarn_cmd_set_default(cmd)
	}
	C.quarn_cmd_set_min_positional(cmd, C.int(c.minPositional))
	C.quarn_cmd_set_max_positional(cmd, C.int(c.maxPositional))
	for i := 0; i+1 < len(c.shortForms); i += 2 {
		C.quarn_cmd_add_short_form(cmd, text(c.shortForms[i]), text(c.shortForms[i+1]))
	}
	if len(c.shortForms)%2 != 0 {
		// The last name has no short form; validation refuses the empty one.
		C.quarn_cmd_add_short_form(cmd, text(c.shortForms[len(c.shortForms)-1]), text(""))
	}
	return cmd
}

func newConfig(c Config) *C.quarn_config {
	var conf *C.quarn_config
	switch c.kind {
	case etcConfig:
		conf = C.quarn_config_etc()
	case userConfig:
		conf = C.quarn_config_user()
	case optionConfig:
		conf = C.quarn_config_from_option()
	case versionConfig:
		conf = C.quarn_config_version(text(c.version))
	default:
		members := make([]*C.quarn_config, len(c.merge))
		for i, m := range c.merge {
			members[i] = newConfig(m)
		}
		conf = C.quarn_config_merge(first(members), C.size_t(len(members)))
		for _, m := range members {
			C.quarn_config_free(m)
		}
	}
	if !c.optional {
		return conf
	}
	optional := C.quarn_config_optional(conf)
	C.quarn_config_free(conf)
	return optional
}

// funcName is a function's name as the documentation registry keys it: import path, dot,
// name, with a method's receiver type bare ("net/url.URL.String" for (*URL).String and its
// method value).
func funcName(v reflect.Value) string {
	f := runtime.FuncForPC(v.Pointer())
	if f == nil {
		return ""
	}
	name := strings.TrimSuffix(f.Name(), "-fm")
	if open := strings.Index(name, ".(*"); open >= 0 {
		if end := strings.Index(name[open:], ")"); end >= 0 {
			name = name[:open+1] + name[open+3:open+end] + name[open+end+1:]
		}
	}
	return name
}
