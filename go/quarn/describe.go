package quarn

// #include "quarn_bridge.h"
import "C"

import (
	"errors"
	"fmt"
	"io"
	"reflect"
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

var wellKnown = map[reflect.Type]func() *C.quarn_type{
	errorType:  func() *C.quarn_type { return C.quarn_type_error() },
	emptyType:  func() *C.quarn_type { return C.quarn_type_any() },
	readerType: func() *C.quarn_type { return C.quarn_type_reader() },
	writerType: func() *C.quarn_type { return C.quarn_type_writer() },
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
	if t.Kind() != reflect.Interface && (t.Implements(errorType) || t.Implements(stringerType)) {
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

// A result that is a reader, of whatever type, is described as io.Reader: the framework copies
// such a result to standard output instead of printing it.
func defineFunc(d *C.quarn_type, t reflect.Type) *C.char {
	params := make([]*C.quarn_type, t.NumIn())
	for i := range params {
		params[i] = declared(t.In(i))
	}
	results := make([]*C.quarn_type, t.NumOut())
	for i := range results {
		results[i] = declared(resultType(t.Out(i)))
	}
	return C.quarn_type_define_func(d, first(params), C.size_t(len(params)), first(results),
		C.size_t(len(results)), flag(t.IsVariadic()))
}

func resultType(t reflect.Type) reflect.Type {
	if t != errorType && t.Implements(readerType) {
		return readerType
	}
	return t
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

// A description the library refused is a fault of this package, never of the program.
func bridgeFault(failure *C.char, t reflect.Type) error {
	defer C.quarn_free(unsafe.Pointer(failure))
	return errors.New("quarn: cannot describe " + t.String() + ": " + C.GoString(failure))
}
