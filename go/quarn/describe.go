package quarn

// #include "quarn_bridge.h"
import "C"

import (
	"fmt"
	"io"
	"reflect"
	"strconv"
	"strings"
	"unicode"
	"unsafe"
)

var (
	errorType    = reflect.TypeOf((*error)(nil)).Elem()
	emptyType    = reflect.TypeOf((*interface{})(nil)).Elem()
	readerType   = reflect.TypeOf((*io.Reader)(nil)).Elem()
	writerType   = reflect.TypeOf((*io.Writer)(nil)).Elem()
	stringerType = reflect.TypeOf((*fmt.Stringer)(nil)).Elem()
)

// The descriptions made so far, both ways. Types are never freed on the C++ side, so the maps
// only grow, by the types the program's functions bring. Like the library, not safe for use by
// several goroutines at once.
var (
	described = map[reflect.Type]*C.quarn_type{}
	goTypes   = map[*C.quarn_type]reflect.Type{}
	// Types with a text form, indexed by the handle quarn_type_set_text was given.
	textTypes []reflect.Type
)

var kinds = map[reflect.Kind]C.int{
	reflect.Bool: C.QUARN_KIND_BOOL, reflect.Int: C.QUARN_KIND_INT, reflect.Int8: C.QUARN_KIND_INT8,
	reflect.Int16: C.QUARN_KIND_INT16, reflect.Int32: C.QUARN_KIND_INT32,
	reflect.Int64: C.QUARN_KIND_INT64, reflect.Uint: C.QUARN_KIND_UINT,
	reflect.Uint8: C.QUARN_KIND_UINT8, reflect.Uint16: C.QUARN_KIND_UINT16,
	reflect.Uint32: C.QUARN_KIND_UINT32, reflect.Uint64: C.QUARN_KIND_UINT64,
	reflect.Uintptr: C.QUARN_KIND_UINTPTR, reflect.Float32: C.QUARN_KIND_FLOAT32,
	reflect.Float64: C.QUARN_KIND_FLOAT64, reflect.Complex64: C.QUARN_KIND_COMPLEX64,
	reflect.Complex128: C.QUARN_KIND_COMPLEX128, reflect.String: C.QUARN_KIND_STRING,
	reflect.Pointer: C.QUARN_KIND_POINTER, reflect.Slice: C.QUARN_KIND_LIST,
	reflect.Array: C.QUARN_KIND_ARRAY, reflect.Map: C.QUARN_KIND_MAP,
	reflect.Struct: C.QUARN_KIND_RECORD, reflect.Interface: C.QUARN_KIND_INTERFACE,
	reflect.Func: C.QUARN_KIND_FUNCTION, reflect.Chan: C.QUARN_KIND_CHANNEL,
	reflect.UnsafePointer: C.QUARN_KIND_UNSAFE_POINTER,
}

var chanDirs = map[reflect.ChanDir]C.int{
	reflect.BothDir: C.QUARN_CHAN_BOTH, reflect.RecvDir: C.QUARN_CHAN_RECEIVE,
	reflect.SendDir: C.QUARN_CHAN_SEND,
}

// describe returns the C++ description of t, defined along with every type it refers to.
//
// The library needs a type's by-value parts (record fields, array elements) defined before the
// type, while pointers, lists, maps, channels, functions and interfaces need their parts only
// declared. So a type is declared on first sight and defined either at once (its by-value
// parts first, which cannot lead back to it in Go) or, when reached through a reference, from
// the pending list afterwards; a recursive type thus finds itself declared.
func describe(t reflect.Type) *C.quarn_type {
	d := definedType(t)
	for len(pending) > 0 {
		next := pending[len(pending)-1]
		pending = pending[:len(pending)-1]
		definedType(next)
	}
	return d
}

// Types declared but not yet defined.
var pending []reflect.Type

// io.Reader and io.Writer are the library's streams only where an implementation takes or
// returns them (implType); anywhere else they are interfaces like any other, holding the value
// they hold.
var wellKnown = map[reflect.Type]func() *C.quarn_type{
	errorType: func() *C.quarn_type { return C.quarn_type_error() },
	emptyType: func() *C.quarn_type { return C.quarn_type_any() },
}

// declared returns t's description, declaring it (to be defined later) when new.
func declared(t reflect.Type) *C.quarn_type {
	if d, ok := described[t]; ok {
		return d
	}
	var d *C.quarn_type
	if known, ok := wellKnown[t]; ok {
		d = known()
		defined[t] = true
	} else {
		d = C.quarn_type_declare(kinds[t.Kind()], text(t.Name()), text(t.PkgPath()), text(t.String()))
		pending = append(pending, t)
	}
	described[t], goTypes[d] = d, t
	return d
}

// Types whose description is complete.
var defined = map[reflect.Type]bool{}

func definedType(t reflect.Type) *C.quarn_type {
	d := declared(t)
	if defined[t] {
		return d
	}
	defined[t] = true
	define(d, t)
	addEnumerators(d, t)
	if hasText(t) {
		C.quarn_type_set_text(d, C.uintptr_t(len(textTypes)))
		textTypes = append(textTypes, t)
	}
	return d
}

func define(d *C.quarn_type, t reflect.Type) {
	var failure *C.char
	switch t.Kind() {
	case reflect.Pointer:
		failure = C.quarn_type_define_pointer(d, declared(t.Elem()))
	case reflect.Slice:
		failure = C.quarn_type_define_list(d, declared(t.Elem()))
	case reflect.Array:
		failure = C.quarn_type_define_array(d, definedType(t.Elem()), C.size_t(t.Len()))
	case reflect.Map:
		failure = C.quarn_type_define_map(d, declared(t.Key()), declared(t.Elem()))
	case reflect.Chan:
		failure = C.quarn_type_define_chan(d, declared(t.Elem()), chanDirs[t.ChanDir()])
	case reflect.Struct:
		failure = defineRecord(d, t)
	case reflect.Interface:
		failure = defineInterface(d, t)
	case reflect.Func:
		failure = defineFunc(d, t)
	default:
		failure = C.quarn_type_define_scalar(d, C.size_t(t.Size()))
	}
	if failure != nil {
		panic(bridgeFault(failure, t))
	}
}

// addEnumerators names the values of a named integer type with the constants the
// documentation registry knows for it: the generator registers them under the type's path and
// ":enumerators", one "Name=value" line each. A line that is not one, or that the library
// refuses, is left out; the registry is the program's data, never a reason to stop it.
func addEnumerators(d *C.quarn_type, t reflect.Type) {
	if t.Name() == "" || !isInteger(t.Kind()) {
		return
	}
	entry := goString(C.quarn_lorekeep_lookup(text(t.PkgPath() + "." + t.Name() + ":enumerators")))
	for _, line := range strings.Split(entry, "\n") {
		name, number, ok := strings.Cut(line, "=")
		if !ok || !isIdentifier(name) {
			continue
		}
		var value int64
		var err error
		if t.Kind() >= reflect.Uint && t.Kind() <= reflect.Uint64 {
			var u uint64
			u, err = strconv.ParseUint(number, 10, 64)
			value = int64(u) // the library takes an unsigned value's bits
		} else {
			value, err = strconv.ParseInt(number, 10, 64)
		}
		if err != nil {
			continue
		}
		if failure := C.quarn_type_add_enumerator(d, text(name), C.int64_t(value)); failure != nil {
			C.quarn_free(unsafe.Pointer(failure))
		}
	}
}

func isInteger(k reflect.Kind) bool {
	return k >= reflect.Int && k <= reflect.Int64 || k >= reflect.Uint && k <= reflect.Uint64
}

// isIdentifier reports whether s is a Go identifier.
func isIdentifier(s string) bool {
	for i, r := range s {
		if !unicode.IsLetter(r) && r != '_' && (i == 0 || !unicode.IsDigit(r)) {
			return false
		}
	}
	return s != ""
}

func defineRecord(d *C.quarn_type, t reflect.Type) *C.char {
	for i := 0; i < t.NumField(); i++ {
		f := t.Field(i)
		failure := C.quarn_type_add_field(d, text(f.Name), definedType(f.Type), flag(f.Anonymous),
			flag(f.IsExported()))
		if failure != nil {
			return failure
		}
	}
	return C.quarn_type_define_record(d)
}

func defineInterface(d *C.quarn_type, t reflect.Type) *C.char {
	for i := 0; i < t.NumMethod(); i++ {
		m := t.Method(i)
		failure := C.quarn_type_add_method(d, text(m.Name), declared(m.Type))
		if failure != nil {
			return failure
		}
	}
	return C.quarn_type_define_interface(d)
}

// hasText reports whether values of t have a text form for the library: Error or String.
func hasText(t reflect.Type) bool {
	return t.Kind() != reflect.Interface && (t.Implements(errorType) || t.Implements(stringerType))
}

func defineFunc(d *C.quarn_type, t reflect.Type) *C.char {
	params := make([]*C.quarn_type, t.NumIn())
	for i := range params {
		params[i] = declared(t.In(i))
	}
	results := make([]*C.quarn_type, t.NumOut())
	for i := range results {
		results[i] = declared(t.Out(i))
	}
	return C.quarn_type_define_func(d, first(params), C.size_t(len(params)), first(results),
		C.size_t(len(results)), flag(t.IsVariadic()))
}

// Function types as implementations, which the library calls: these differ from the plain
// description of the type (which the printer shows for function values) in their parameters
// (viewed as parameters, and io.Reader and io.Writer the process's streams) and in their
// results (a result that is a reader, of whatever type, is the library's reader, copied to
// standard output instead of printed).
var implTypes = map[reflect.Type]*C.quarn_type{}

func implType(t reflect.Type) *C.quarn_type {
	if d, ok := implTypes[t]; ok {
		return d
	}
	params := make([]*C.quarn_type, t.NumIn())
	for i := range params {
		params[i] = implParam(t, i)
	}
	results := make([]*C.quarn_type, t.NumOut())
	for i := range results {
		results[i] = implResult(t, i)
	}
	d := C.quarn_type_declare(C.QUARN_KIND_FUNCTION, text(""), text(""), text(t.String()))
	if failure := C.quarn_type_define_func(d, first(params), C.size_t(len(params)), first(results),
		C.size_t(len(results)), flag(t.IsVariadic())); failure != nil {
		panic(bridgeFault(failure, t))
	}
	implTypes[t] = d
	return d
}

func implParam(t reflect.Type, i int) *C.quarn_type {
	switch p := t.In(i); {
	case p == readerType:
		return C.quarn_type_reader()
	case p == writerType:
		return C.quarn_type_writer()
	case t.IsVariadic() && i == t.NumIn()-1:
		return viewList(p)
	default:
		return view(p)
	}
}

func implResult(t reflect.Type, i int) *C.quarn_type {
	if r := t.Out(i); isReaderResult(r) {
		return C.quarn_type_reader()
	}
	return describe(t.Out(i))
}

func isReaderResult(t reflect.Type) bool { return t != errorType && t.Implements(readerType) }

// Parameters and option fields take texts as a Go programmer expects: a []byte the bytes of
// the text, an interface{} the text itself. The library has neither rule, so it is told such
// types are strings, and the records and pointers and lists holding them are described again
// with their strings: the parameter view of a type. Option records with default tags are
// described again too, their defaults set. The conversion to Go (toGo) goes from the view back
// to the Go type.
var views = map[reflect.Type]*C.quarn_type{}

var stringType = reflect.TypeOf("")

// takesText reports whether a parameter or field of type t receives the argument's text.
func takesText(t reflect.Type) bool {
	return t.Kind() == reflect.Slice && t.Elem().Kind() == reflect.Uint8 ||
		t.Kind() == reflect.Interface && t.NumMethod() == 0
}

// needsView reports whether t's parameter view differs from its description.
func needsView(t reflect.Type, seen map[reflect.Type]bool) bool {
	if takesText(t) {
		return true
	}
	if seen[t] {
		return false
	}
	seen[t] = true
	switch t.Kind() {
	case reflect.Pointer, reflect.Slice:
		return needsView(t.Elem(), seen)
	case reflect.Struct:
		for i := 0; i < t.NumField(); i++ {
			f := t.Field(i)
			if _, ok := f.Tag.Lookup("default"); ok || needsView(f.Type, seen) {
				return true
			}
		}
	}
	return false
}

// view is the parameter view of t, complete with every view it refers to. As with
// descriptions, a view is declared on first sight; its by-value parts are defined at once (they
// cannot lead back to it in Go), and a view reached through a pointer or a list waits in
// viewPending, so records that refer to each other through pointers find each other declared.
func view(t reflect.Type) *C.quarn_type {
	d := definedView(t)
	for len(viewPending) > 0 {
		next := viewPending[len(viewPending)-1]
		viewPending = viewPending[:len(viewPending)-1]
		definedView(next)
	}
	return d
}

var (
	viewPending []reflect.Type
	viewDone    = map[reflect.Type]bool{}
)

// declaredView returns t's view, declaring it (to be defined later) when new.
func declaredView(t reflect.Type) *C.quarn_type {
	if d, ok := views[t]; ok {
		return d
	}
	var d *C.quarn_type
	switch {
	case takesText(t):
		d = describe(stringType)
		viewDone[t] = true
	case !needsView(t, map[reflect.Type]bool{}):
		d = describe(t)
		viewDone[t] = true
	default:
		d = C.quarn_type_declare(kinds[t.Kind()], text(t.Name()), text(t.PkgPath()), text(t.String()))
		viewPending = append(viewPending, t)
	}
	views[t] = d
	return d
}

func definedView(t reflect.Type) *C.quarn_type {
	d := declaredView(t)
	if viewDone[t] {
		return d
	}
	viewDone[t] = true
	var failure *C.char
	switch t.Kind() {
	case reflect.Pointer:
		failure = C.quarn_type_define_pointer(d, declaredView(t.Elem()))
	case reflect.Slice:
		failure = C.quarn_type_define_list(d, declaredView(t.Elem()))
	default: // a record
		failure = defineViewRecord(d, t)
	}
	if failure != nil {
		panic(bridgeFault(failure, t))
	}
	return d
}

// viewList is the view of a variadic parameter's list: always a list, of the elements' view.
func viewList(t reflect.Type) *C.quarn_type {
	if !takesText(t) {
		return view(t)
	}
	d := C.quarn_type_declare(C.QUARN_KIND_LIST, text(t.Name()), text(t.PkgPath()), text(t.String()))
	if failure := C.quarn_type_define_list(d, view(t.Elem())); failure != nil {
		panic(bridgeFault(failure, t))
	}
	return d
}

// fieldView is the view of a field's type: a field that takes the text is a pointer to a
// string, so one that no source names stays nil.
func fieldView(t reflect.Type) *C.quarn_type {
	if takesText(t) {
		return describe(stringPointerType)
	}
	return definedView(t)
}

var stringPointerType = reflect.TypeOf((*string)(nil))

func defineViewRecord(d *C.quarn_type, t reflect.Type) *C.char {
	for i := 0; i < t.NumField(); i++ {
		f := t.Field(i)
		failure := C.quarn_type_add_field(d, text(f.Name), fieldView(f.Type), flag(f.Anonymous),
			flag(f.IsExported()))
		if failure != nil {
			return failure
		}
	}
	if failure := C.quarn_type_define_record(d); failure != nil {
		return failure
	}
	for i := 0; i < t.NumField(); i++ {
		if tag, ok := t.Field(i).Tag.Lookup("default"); ok {
			if failure := C.quarn_type_set_field_default(d, C.size_t(i), text(tag)); failure != nil {
				// The tag is the program's own source: a fault of the program.
				defer C.quarn_free(unsafe.Pointer(failure))
				panic("quarn: " + C.GoString(failure))
			}
		}
	}
	return nil
}

// The address of a slice's first element, or nil for an empty one, as C takes arrays.
func first[T any](list []T) *T {
	if len(list) == 0 {
		return nil
	}
	return &list[0]
}

func flag(b bool) C.int {
	if b {
		return 1
	}
	return 0
}

// A description the library refused: a type this package cannot hand over, never a fault of
// the program.
type describeFault struct{ message string }

func (f describeFault) Error() string { return "quarn: " + f.message }

func bridgeFault(failure *C.char, t reflect.Type) error {
	defer C.quarn_free(unsafe.Pointer(failure))
	return describeFault{"cannot describe " + t.String() + ": " + C.GoString(failure)}
}
