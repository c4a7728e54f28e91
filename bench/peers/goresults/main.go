// The Go front end's side of the result-printing comparison: the functions of ints.cpp in the
// program a user would write.
package main

import "quarn.dev/quarn"

// Ints returns the integers 0 to n - 1.
func Ints(n int) []int { return upTo[int](n) }

// Int64s returns the integers 0 to n - 1 as int64s.
func Int64s(n int) []int64 { return upTo[int64](n) }

func upTo[T int | int64](n int) []T {
	if n < 0 {
		n = 0
	}
	v := make([]T, n)
	for i := range v {
		v[i] = T(i)
	}
	return v
}

func main() {
	quarn.Exec(quarn.Command("ints", nil, quarn.Command("ints", Ints), quarn.Command("int64s", Int64s)))
}
