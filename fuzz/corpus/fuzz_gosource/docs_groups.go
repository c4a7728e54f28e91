// Package p, second part.
package p

// Kind enumerates.
type Kind int

// Kinds.
const (
	_ Kind = iota
	KindA
	kindHidden
	KindB
)

// Version is loose.
const Version = "1"

// New makes a T.
func New() (*T, error) { return nil, nil }

// NewKinds lists kinds.
func NewKinds() []Kind { return nil }

func helper() int { return 0 }

// Grouped doc.
type (
	G1 int
	// G2 has its own.
	G2 int
)
