package quarn

// #include "quarn_bridge.h"
import "C"

import (
	"errors"
	"fmt"
	"io"
	"os"
	"reflect"
	"runtime/cgo"
	"unsafe"
)

// quarnGoCall is the call of a Go function by the framework: the library's arguments become Go
// values, standard streams go to reader and writer parameters, and the results cross back. A
// panic of the function is not caught: it ends the process as any Go panic does.
//
//export quarnGoCall
func quarnGoCall(handle C.uintptr_t, args **C.quarn_value, nargs C.size_t,
	results **C.quarn_value, nresults C.size_t) {
	fn := cgo.Handle(handle).Value().(reflect.Value)
	in := goArgs(fn.Type(), unsafe.Slice(args, nargs))
	C.quarn_flush() // the function may write to the descriptors the library's streams buffer
	out := fn.Call(in)
	conv := newToLibrary()
	defer conv.done()
	places := unsafe.Slice(results, nresults)
	for i, r := range out {
		places[i] = conv.result(fn.Type().Out(i), r)
	}
}

// goArgs converts the library's arguments of a call of a function of type t; the extras of a
// variadic function come one by one.
func goArgs(t reflect.Type, args []*C.quarn_value) []reflect.Value {
	conv := newToGo()
	in := make([]reflect.Value, len(args))
	for i, a := range args {
		p := paramType(t, i)
		switch p {
		case readerType:
			in[i] = reflect.ValueOf(io.Reader(os.Stdin))
		case writerType:
			in[i] = reflect.ValueOf(io.Writer(os.Stdout))
		default:
			in[i] = reflect.New(p).Elem()
			conv.load(in[i], a)
			if in[i].Kind() == reflect.Pointer && in[i].IsNil() && isRecordBehindPointers(p) {
				zero := zeroRecord(p)
				conv.load(in[i], zero)
				C.quarn_value_free(zero)
			}
		}
	}
	return in
}

func isRecordBehindPointers(t reflect.Type) bool {
	for t.Kind() == reflect.Pointer {
		t = t.Elem()
	}
	return t.Kind() == reflect.Struct
}

// zeroRecord is a library value of the view of t, pointers to a record, with every pointer set:
// an option record that no source names is then the record's zero value with its defaults,
// never nil, as a function taking a *T expects.
func zeroRecord(t reflect.Type) *C.quarn_value {
	v := C.quarn_value_zero(view(t))
	place := v
	for ; t.Kind() == reflect.Pointer; t = t.Elem() {
		C.quarn_value_allocate(place)
		next := C.quarn_value_elem(place)
		if place != v {
			C.quarn_value_free(place)
		}
		place = next
	}
	if place != v {
		C.quarn_value_free(place)
	}
	return v
}

func paramType(t reflect.Type, i int) reflect.Type {
	if t.IsVariadic() && i >= t.NumIn()-1 {
		return t.In(t.NumIn() - 1).Elem()
	}
	return t.In(i)
}

// quarnGoText writes the text form of a value of a type with an Error or String method. As in
// Go's own printing, a method that panics on a nil receiver shows "<nil>", other panics are
// shown in the text; an error result's message is taken alike.
//
//export quarnGoText
func quarnGoText(goType, original C.uintptr_t, value *C.quarn_value, sink *C.quarn_sink) {
	var v reflect.Value
	if original != 0 {
		v = cgo.Handle(original).Value().(reflect.Value)
	} else {
		// A value the library made itself: rebuilt from its parts.
		v = reflect.New(textTypes[goType]).Elem()
		newToGo().load(v, value)
	}
	C.quarn_sink_write(sink, text(textOf(v)))
}

func textOf(v reflect.Value) (s string) {
	defer func() {
		if p := recover(); p != nil {
			held := v
			for held.Kind() == reflect.Interface && !held.IsNil() {
				held = held.Elem()
			}
			if held.Kind() == reflect.Pointer && held.IsNil() {
				s = "<nil>"
				return
			}
			s = fmt.Sprintf("%%!v(PANIC=%s method: %v)", textMethod(held), p)
		}
	}()
	switch x := v.Interface().(type) {
	case error:
		return x.Error()
	case fmt.Stringer:
		return x.String()
	}
	return ""
}

func textMethod(v reflect.Value) string {
	if v.Type().Implements(errorType) {
		return "Error"
	}
	return "String"
}

// quarnGoRead reads from a reader result for the framework's copy to standard output.
//
//export quarnGoRead
func quarnGoRead(handle C.uintptr_t, buf *C.char, n C.size_t) C.ptrdiff_t {
	r := cgo.Handle(handle).Value().(reflect.Value).Interface().(io.Reader)
	b := unsafe.Slice((*byte)(unsafe.Pointer(buf)), n)
	for {
		k, err := r.Read(b)
		switch {
		case k > 0:
			return C.ptrdiff_t(k)
		case errors.Is(err, io.EOF):
			return 0
		case err != nil:
			return -1
		case n == 0:
			return 0
		}
	}
}

// quarnGoRelease lets the garbage collector have a value the library no longer refers to.
//
//export quarnGoRelease
func quarnGoRelease(handle C.uintptr_t) {
	cgo.Handle(handle).Delete()
}
