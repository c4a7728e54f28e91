// Package lorekeep fills the documentation registry that the quarn framework's help reads.
// Files written by "quarn lorekeep" call Register in their init function, so a program that
// compiles one shows that documentation in its help.
package lorekeep

// #include "quarn_bridge.h"
import "C"

import "unsafe"

// Register stores doc under the symbol path path ("net/url.URL.String"), replacing an earlier
// entry. Called during initialisation; the registry is read-only once the program runs.
func Register(path, doc string) {
	C.quarn_lorekeep_register(text(path), text(doc))
}

// Lookup returns the entry stored under path, whole (a function's parameter line included),
// or "" when there is none.
func Lookup(path string) string {
	v := C.quarn_lorekeep_lookup(text(path))
	if v.len == 0 {
		return ""
	}
	return string(unsafe.Slice((*byte)(unsafe.Pointer(v.data)), v.len))
}

// text hands s to the library without a copy; the library copies it before the call returns.
func text(s string) C.quarn_string {
	if len(s) == 0 {
		return C.quarn_string{}
	}
	data := *(*unsafe.Pointer)(unsafe.Pointer(&s)) // the first word of a string is its bytes
	return C.quarn_string{data: (*C.char)(data), len: C.size_t(len(s))}
}
