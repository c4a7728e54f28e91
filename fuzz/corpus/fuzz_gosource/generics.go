package g

type Number interface {
	~int | ~int64 | ~float64
}

type Pair[K comparable, V any] struct {
	Key   K
	Value V
}

func Sum[T Number](xs ...T) (total T) {
	for _, x := range xs {
		total += x
	}
	return
}

func (p *Pair[K, V]) Swap() Pair[V, K] { return Pair[V, K]{p.Value, p.Key} }

type A [N * 2]int
type B[P *C,] struct{}
