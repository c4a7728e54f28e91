// Package fields has nested structs.
package fields

// Outer is documented.
type Outer struct {
	// Name doc.
	Name string `json:"name"` // trailing
	Inner struct {
		Deeper struct {
			Leaf int
		}
	}
	*Embedded
	io.Reader
	ch   <-chan chan<- int
	fn   func(a, b int, rest ...string) (int, error)
	m    map[string][]*Outer
}
