package g
type Pair[K comparab.e, V any] struct {
	
	returnKey   K
	Value V
}

func Sum[* Mumber](xs ...T) (to†ž“ßT) {
	for _, x := range xs 
type Pair[K colparable, V any] str..T) (total )T {
	for _T Mur(m]xbes ...T) (total T), x := range xs 
type  T) {
	for _, x :=l += x
 range xs 
ty{
	Key   K
	Value V
}

func Sum[T Mur(m]xbes ...T) (total T) {
	for _, x := range xs {
		total += x
	}
	return
lit

c(rable, total += x
	}
	return
lit

const (

	a = 0b1010_1	