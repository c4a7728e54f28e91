package quarn

// #include "quarn_bridge.h"
import "C"

import (
	"errors"
	"reflect"
	"runtime"
	"runtime/cgo"
	"unsafe"
)

// A Go pointer's target as the conversions track it: the same address reached as another type
// (a struct and its first field) is another target.
type target struct {
	addr uintptr
	typ  reflect.Type
}

// toLibrary writes Go values into library places. Pointers to one target become pointers to
// one library target, so sharing and cycles survive. Library lists and maps are values, so a
// slice or map met again is copied again, except where it holds itself through an interface:
// there the interface holds the place being filled (quarn_value_hold_place), which prints as
// the reference it is.
type toLibrary struct {
	targets map[target]*C.quarn_value
	// The places that the slices and maps being converted are written into.
	open    map[slice]*C.quarn_value
	handles []*C.quarn_value // freed when the conversion is done
}

func newToLibrary() *toLibrary {
	return &toLibrary{targets: map[target]*C.quarn_value{}, open: map[slice]*C.quarn_value{}}
}

func (c *toLibrary) done() {
	for _, h := range c.handles {
		C.quarn_value_free(h)
	}
}

// keep records a handle that places made later may still need (a pointer's target).
func (c *toLibrary) keep(h *C.quarn_value) *C.quarn_value {
	c.handles = append(c.handles, h)
	return h
}

// value makes a new library value of type t holding v; the caller frees it.
func (c *toLibrary) value(t reflect.Type, v reflect.Value) *C.quarn_value {
	place := C.quarn_value_zero(describe(t))
	c.store(place, v)
	return place
}

// store writes v into place, a zero value of the type that describes v's type; a nil v leaves
// it as it is.
func (c *toLibrary) store(place *C.quarn_value, v reflect.Value) {
	if !v.CanInterface() && v.CanAddr() {
		// Read through an unexported field: a view of the same place whose methods (Error,
		// String) reflection calls, and which passes that on to what it holds.
		v = reflect.NewAt(v.Type(), unsafe.Pointer(v.UnsafeAddr())).Elem()
	}
	switch v.Kind() {
	case reflect.Bool:
		C.quarn_value_set_bool(place, flag(v.Bool()))
	case reflect.Int, reflect.Int8, reflect.Int16, reflect.Int32, reflect.Int64:
		C.quarn_value_set_int(place, C.int64_t(v.Int()))
	case reflect.Uint, reflect.Uint8, reflect.Uint16, reflect.Uint32, reflect.Uint64,
		reflect.Uintptr:
		C.quarn_value_set_uint(place, C.uint64_t(v.Uint()))
	case reflect.UnsafePointer, reflect.Chan:
		C.quarn_value_set_address(place, C.uintptr_t(v.Pointer()))
	case reflect.Float32, reflect.Float64:
		C.quarn_value_set_float(place, C.double(v.Float()))
	case reflect.Complex64, reflect.Complex128:
		z := v.Complex()
		C.quarn_value_set_complex(place, C.double(real(z)), C.double(imag(z)))
	case reflect.String:
		C.quarn_value_set_string(place, text(v.String()))
	case reflect.Pointer:
		c.storePointer(place, v)
	case reflect.Slice:
		c.storeSlice(place, v)
	case reflect.Array:
		if a, ok := addressable(v); ok && isScalar(v.Type().Elem()) {
			C.quarn_value_set_elements(place, C.uintptr_t(a.UnsafeAddr()), C.size_t(a.Len()))
			runtime.KeepAlive(a)
			return
		}
		for i := 0; i < v.Len(); i++ {
			c.storeElement(place, i, v.Index(i))
		}
	case reflect.Map:
		c.storeMap(place, v)
	case reflect.Struct:
		for i := 0; i < v.NumField(); i++ {
			f := C.quarn_value_field(place, C.size_t(i))
			c.store(f, v.Field(i))
			C.quarn_value_free(f)
		}
	case reflect.Interface:
		c.storeInterface(place, v)
	case reflect.Func:
		if !v.IsNil() {
			fn := C.quarn_value_func(describe(v.Type()), C.uintptr_t(cgo.NewHandle(v)),
				text(funcName(v)))
			C.quarn_value_set(place, fn)
			C.quarn_value_free(fn)
		}
	}
}

func (c *toLibrary) storeElement(place *C.quarn_value, i int, v reflect.Value) {
	e := C.quarn_value_index(place, C.size_t(i))
	c.store(e, v)
	C.quarn_value_free(e)
}

func (c *toLibrary) storePointer(place *C.quarn_value, v reflect.Value) {
	if v.IsNil() {
		return
	}
	key := target{v.Pointer(), v.Type().Elem()}
	if shared, ok := c.targets[key]; ok {
		C.quarn_value_set_target(place, shared)
		return
	}
	C.quarn_value_allocate(place)
	t := c.keep(C.quarn_value_elem(place))
	c.targets[key] = t
	c.store(t, v.Elem())
}

// A slice or map as the conversions track it: a slice of one array with another length is
// another slice.
type slice struct {
	target
	len int
}

func sliceOf(v reflect.Value) slice { return slice{target{v.Pointer(), v.Type()}, v.Len()} }

// enter marks v (a slice or map) as being converted into place, and returns its key.
func (c *toLibrary) enter(place *C.quarn_value, v reflect.Value) slice {
	key := sliceOf(v)
	c.open[key] = place
	return key
}

// openPlace is the place that v (a slice or map) is being converted into, nil when none is.
func (c *toLibrary) openPlace(v reflect.Value) *C.quarn_value {
	if v.Kind() != reflect.Slice && v.Kind() != reflect.Map || v.IsNil() {
		return nil
	}
	return c.open[sliceOf(v)]
}

func (c *toLibrary) storeSlice(place *C.quarn_value, v reflect.Value) {
	if v.IsNil() {
		return
	}
	if isScalar(v.Type().Elem()) {
		storeScalars(place, v)
		return
	}
	defer delete(c.open, c.enter(place, v))
	C.quarn_value_resize(place, C.size_t(v.Len()))
	for i := 0; i < v.Len(); i++ {
		c.storeElement(place, i, v.Index(i))
	}
}

// isScalar reports whether values of t are bytes that the library lays out as Go does: bools
// and numbers, described with Go's sizes.
func isScalar(t reflect.Type) bool {
	switch t.Kind() {
	case reflect.Bool, reflect.Int, reflect.Int8, reflect.Int16, reflect.Int32, reflect.Int64,
		reflect.Uint, reflect.Uint8, reflect.Uint16, reflect.Uint32, reflect.Uint64, reflect.Uintptr,
		reflect.Float32, reflect.Float64, reflect.Complex64, reflect.Complex128:
		return true
	}
	return false
}

// Below this many bytes a slice of scalars is copied; from it on the library reads the Go array
// itself, which a handle then keeps alive: no second copy of a large result.
const borrowBytes = 4096

// storeScalars hands over a non-nil slice of scalars in one call, not element by element.
func storeScalars(place *C.quarn_value, v reflect.Value) {
	n := v.Len()
	if uintptr(n)*v.Type().Elem().Size() < borrowBytes {
		C.quarn_value_set_elements(place, C.uintptr_t(v.Pointer()), C.size_t(n))
		runtime.KeepAlive(v)
		return
	}
	C.quarn_value_borrow_elements(place, C.uintptr_t(v.Pointer()), C.size_t(n),
		C.uintptr_t(cgo.NewHandle(v)))
}

// addressable is v or, when v cannot be addressed (an array held by an interface or a map), a
// copy that can; false for one read through an unexported field, which cannot be copied whole.
func addressable(v reflect.Value) (reflect.Value, bool) {
	if v.CanAddr() {
		return v, true
	}
	if !v.CanInterface() {
		return v, false
	}
	a := reflect.New(v.Type()).Elem()
	a.Set(v)
	return a, true
}

func (c *toLibrary) storeMap(place *C.quarn_value, v reflect.Value) {
	if v.IsNil() {
		return
	}
	defer delete(c.open, c.enter(place, v))
	C.quarn_value_make_map(place)
	for it := v.MapRange(); it.Next(); {
		k := c.value(v.Type().Key(), it.Key())
		// Written where it stays, so that what it holds may refer to the places around it.
		e := C.quarn_value_entry(place, k)
		c.store(e, it.Value())
		C.quarn_value_free(k)
		C.quarn_value_free(e)
	}
}

func (c *toLibrary) storeInterface(place *C.quarn_value, v reflect.Value) {
	if v.IsNil() {
		return
	}
	if v.Type() == errorType {
		failure := C.quarn_value_error(text(errorText(v)))
		C.quarn_value_set(place, failure)
		C.quarn_value_free(failure)
		return
	}
	if open := c.openPlace(v.Elem()); open != nil {
		C.quarn_value_hold_place(place, open)
		return
	}
	// Filled where it is held, so that what it holds may refer to it.
	zero := C.quarn_value_zero(describe(v.Elem().Type()))
	C.quarn_value_hold(place, zero)
	C.quarn_value_free(zero)
	held := C.quarn_value_elem(place)
	c.store(held, v.Elem())
	C.quarn_value_free(held)
}

// errorText is the message of a non-nil error, also of one read from an unexported field,
// whose methods reflection does not call. An Error method that panics is shown as a String
// method that panics is (textOf), so a typed nil whose method needs its receiver reads "<nil>".
func errorText(v reflect.Value) string {
	if !v.CanInterface() {
		v = reflect.NewAt(v.Type(), unsafe.Pointer(v.UnsafeAddr())).Elem()
	}
	return textOf(v)
}

// implValue is the library's view of an implementation: a function value the library calls,
// or for anything else a value of its own type, which validation refuses with the framework's
// message.
func implValue(v reflect.Value) *C.quarn_value {
	if v.Kind() == reflect.Func {
		return C.quarn_value_func(implType(v.Type()), C.uintptr_t(cgo.NewHandle(v)),
			text(funcName(v)))
	}
	conv := newToLibrary()
	defer conv.done()
	return conv.value(v.Type(), v)
}

// result is the library value of a function's result r of declared type t. A result that is a
// reader becomes the library's reader over it. A result whose text form the library may show
// (the result itself, the value an interface result holds, a pointer result's target) keeps
// the Go value it came from, for its methods to run on the value itself.
func (c *toLibrary) result(t reflect.Type, r reflect.Value) *C.quarn_value {
	// Addressable, so that the fields of an unexported kind can be read whole.
	v := reflect.New(t).Elem()
	v.Set(r)
	if isReaderResult(t) {
		if isNil(v) {
			return C.quarn_value_reader(0)
		}
		return C.quarn_value_reader(C.uintptr_t(cgo.NewHandle(v)))
	}
	place := c.value(t, v)
	keepOriginal(place, v)
	switch {
	case v.Kind() == reflect.Interface && t != errorType && !v.IsNil():
		held := C.quarn_value_elem(place)
		keepOriginal(held, v.Elem())
		C.quarn_value_free(held)
	case v.Kind() == reflect.Pointer && !v.IsNil():
		target := C.quarn_value_elem(place)
		keepOriginal(target, v.Elem())
		C.quarn_value_free(target)
	}
	return place
}

func keepOriginal(place *C.quarn_value, v reflect.Value) {
	if place != nil && hasText(v.Type()) {
		C.quarn_value_keep_original(place, C.uintptr_t(cgo.NewHandle(v)))
	}
}

func isNil(v reflect.Value) bool {
	switch v.Kind() {
	case reflect.Chan, reflect.Func, reflect.Interface, reflect.Map, reflect.Pointer,
		reflect.Slice, reflect.UnsafePointer:
		return v.IsNil()
	}
	return false
}

// toGo reads library values into Go values; one library target becomes one Go target, and one
// library list or map (met again where an interface holds the place it is in) one Go slice or
// map.
type toGo struct {
	targets map[target]reflect.Value
	made    map[target]reflect.Value // by the identity of the list or map
}

func newToGo() *toGo {
	return &toGo{targets: map[target]reflect.Value{}, made: map[target]reflect.Value{}}
}

// load writes the library value src into the settable Go value dst of the type src describes,
// or of the type whose parameter view it is.
func (c *toGo) load(dst reflect.Value, src *C.quarn_value) {
	if takesText(dst.Type()) {
		switch C.quarn_value_kind(src) {
		case C.QUARN_KIND_STRING:
			s := reflect.ValueOf(goString(C.quarn_value_get_string(src)))
			if dst.Kind() == reflect.Slice {
				s = reflect.ValueOf([]byte(s.String()))
			}
			dst.Set(s.Convert(dst.Type()))
			return
		case C.QUARN_KIND_POINTER: // the view of a field: nil when no source named it
			if e := C.quarn_value_elem(src); e != nil {
				c.load(dst, e)
				C.quarn_value_free(e)
			}
			return
		}
	}
	switch dst.Kind() {
	case reflect.Bool:
		dst.SetBool(C.quarn_value_get_bool(src) != 0)
	case reflect.Int, reflect.Int8, reflect.Int16, reflect.Int32, reflect.Int64:
		dst.SetInt(int64(C.quarn_value_get_int(src)))
	case reflect.Uint, reflect.Uint8, reflect.Uint16, reflect.Uint32, reflect.Uint64,
		reflect.Uintptr:
		dst.SetUint(uint64(C.quarn_value_get_uint(src)))
	case reflect.Float32, reflect.Float64:
		dst.SetFloat(float64(C.quarn_value_get_float(src)))
	case reflect.Complex64, reflect.Complex128:
		var re, im C.double
		C.quarn_value_get_complex(src, &re, &im)
		dst.SetComplex(complex(float64(re), float64(im)))
	case reflect.String:
		dst.SetString(goString(C.quarn_value_get_string(src)))
	case reflect.Pointer:
		c.loadPointer(dst, src)
	case reflect.Slice:
		if C.quarn_value_is_nil(src) == 0 && !c.again(dst, src) {
			n := int(C.quarn_value_len(src))
			dst.Set(c.seen(src, reflect.MakeSlice(dst.Type(), n, n)))
			c.loadElements(dst, src, n)
		}
	case reflect.Array:
		c.loadElements(dst, src, dst.Len())
	case reflect.Map:
		c.loadMap(dst, src)
	case reflect.Struct:
		for i := 0; i < dst.NumField(); i++ {
			f := C.quarn_value_field(src, C.size_t(i))
			c.load(settable(dst.Field(i)), f)
			C.quarn_value_free(f)
		}
	case reflect.Interface:
		c.loadInterface(dst, src)
	}
	// Functions, channels and unsafe pointers stay nil: the library makes none for Go, and an
	// address it holds may be gone.
}

// settable gives an unexported field of an addressable struct a settable view, so values
// cross whole.
func settable(f reflect.Value) reflect.Value {
	if f.CanSet() {
		return f
	}
	return reflect.NewAt(f.Type(), unsafe.Pointer(f.UnsafeAddr())).Elem()
}

// again sets dst to the Go slice or map already made of the library list or map src, if any.
func (c *toGo) again(dst reflect.Value, src *C.quarn_value) bool {
	id := uintptr(C.quarn_value_identity(src))
	made, ok := c.made[target{id, dst.Type()}]
	// A list borrowing a Go array shares its identity with every list borrowing it.
	if ok && id != 0 && (made.Kind() == reflect.Map || made.Len() == int(C.quarn_value_len(src))) {
		dst.Set(made)
		return true
	}
	return false
}

// seen records and returns v, the Go slice or map made of src.
func (c *toGo) seen(src *C.quarn_value, v reflect.Value) reflect.Value {
	if id := uintptr(C.quarn_value_identity(src)); id != 0 {
		c.made[target{id, v.Type()}] = v
	}
	return v
}

func (c *toGo) loadElements(dst reflect.Value, src *C.quarn_value, n int) {
	if n > 0 && isScalar(dst.Type().Elem()) && dst.Index(0).CanAddr() {
		C.quarn_value_get_elements(src, C.uintptr_t(dst.Index(0).UnsafeAddr()), C.size_t(n))
		runtime.KeepAlive(dst)
		return
	}
	for i := 0; i < n; i++ {
		e := C.quarn_value_index(src, C.size_t(i))
		c.load(dst.Index(i), e)
		C.quarn_value_free(e)
	}
}

func (c *toGo) loadPointer(dst reflect.Value, src *C.quarn_value) {
	if C.quarn_value_is_nil(src) != 0 {
		return
	}
	key := target{uintptr(C.quarn_value_identity(src)), dst.Type().Elem()}
	if p, ok := c.targets[key]; ok {
		dst.Set(p)
		return
	}
	p := reflect.New(dst.Type().Elem())
	c.targets[key] = p
	dst.Set(p)
	e := C.quarn_value_elem(src)
	c.load(p.Elem(), e)
	C.quarn_value_free(e)
}

func (c *toGo) loadMap(dst reflect.Value, src *C.quarn_value) {
	if C.quarn_value_is_nil(src) != 0 || c.again(dst, src) {
		return
	}
	n := int(C.quarn_value_len(src))
	m := c.seen(src, reflect.MakeMapWithSize(dst.Type(), n))
	dst.Set(m)
	if n == 0 {
		return
	}
	keys, values := make([]*C.quarn_value, n), make([]*C.quarn_value, n)
	C.quarn_value_entries(src, &keys[0], &values[0])
	for i := range keys {
		k, e := reflect.New(dst.Type().Key()).Elem(), reflect.New(dst.Type().Elem()).Elem()
		c.load(k, keys[i])
		c.load(e, values[i])
		m.SetMapIndex(k, e)
		C.quarn_value_free(keys[i])
		C.quarn_value_free(values[i])
	}
}

func (c *toGo) loadInterface(dst reflect.Value, src *C.quarn_value) {
	if C.quarn_value_is_nil(src) != 0 {
		return
	}
	if dst.Type() == errorType {
		dst.Set(reflect.ValueOf(errors.New(goString(C.quarn_value_error_message(src)))))
		return
	}
	held := C.quarn_value_elem(src)
	defer C.quarn_value_free(held)
	t := goType(C.quarn_value_type(held))
	v := reflect.New(t).Elem()
	c.load(v, held)
	dst.Set(v)
}

// basicTypes are the Go types of library values that the framework makes of its own types
// (a scanned text held by an interface{} parameter, say), by kind.
var basicTypes = map[C.int]reflect.Type{
	C.QUARN_KIND_BOOL: reflect.TypeOf(false), C.QUARN_KIND_INT: reflect.TypeOf(0),
	C.QUARN_KIND_INT8: reflect.TypeOf(int8(0)), C.QUARN_KIND_INT16: reflect.TypeOf(int16(0)),
	C.QUARN_KIND_INT32: reflect.TypeOf(int32(0)), C.QUARN_KIND_INT64: reflect.TypeOf(int64(0)),
	C.QUARN_KIND_UINT: reflect.TypeOf(uint(0)), C.QUARN_KIND_UINT8: reflect.TypeOf(uint8(0)),
	C.QUARN_KIND_UINT16: reflect.TypeOf(uint16(0)), C.QUARN_KIND_UINT32: reflect.TypeOf(uint32(0)),
	C.QUARN_KIND_UINT64: reflect.TypeOf(uint64(0)), C.QUARN_KIND_UINTPTR: reflect.TypeOf(uintptr(0)),
	C.QUARN_KIND_FLOAT32: reflect.TypeOf(float32(0)), C.QUARN_KIND_FLOAT64: reflect.TypeOf(0.0),
	C.QUARN_KIND_COMPLEX64:  reflect.TypeOf(complex64(0)),
	C.QUARN_KIND_COMPLEX128: reflect.TypeOf(complex128(0)), C.QUARN_KIND_STRING: reflect.TypeOf(""),
}

// goType is the Go type a library type stands for.
func goType(d *C.quarn_type) reflect.Type {
	if t, ok := goTypes[d]; ok {
		return t
	}
	if t, ok := basicTypes[C.quarn_type_kind(d)]; ok {
		return t
	}
	panic("quarn: a library value of a type Go does not know")
}
