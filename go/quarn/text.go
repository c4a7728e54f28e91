package quarn

// #include "quarn_bridge.h"
import "C"

import "unsafe"

// text hands s to the library without a copy: the library copies every text it is given
// before the call returns, and string bytes hold no Go pointers.
func text(s string) C.quarn_string {
	if len(s) == 0 {
		return C.quarn_string{}
	}
	data := *(*unsafe.Pointer)(unsafe.Pointer(&s)) // the first word of a string is its bytes
	return C.quarn_string{data: (*C.char)(data), len: C.size_t(len(s))}
}

// goString copies a text of the library into Go memory.
func goString(s C.quarn_string) string {
	if s.len == 0 {
		return ""
	}
	return string(unsafe.Slice((*byte)(unsafe.Pointer(s.data)), s.len))
}
