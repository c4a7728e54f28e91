package quarn

import (
	"math"
	"reflect"
	"testing"
)

// Go-like values built from fuzz input cross into library values and back; what comes back
// must be the same graph: equal scalars, nil where nil was, one target where one was.
type label string

type sample struct {
	Name   label
	Count  int
	Small  int8
	Wide   uint64
	Ratio  float32
	Z      complex128
	Flag   bool
	Fixed  [2]uint16
	Next   *sample
	Kids   []*sample
	Attrs  map[string]int
	ByName map[label]*sample
	Any    interface{}
	Nums   []int16 // long enough to be read where it lies, or copied
	hidden int32
}

// builder turns fuzz bytes into a value: a pool of nodes whose pointers may refer to any node
// made so far or to come, so sharing and cycles appear.
type builder struct {
	data []byte
	pool []*sample
}

func (b *builder) byte() byte {
	if len(b.data) == 0 {
		return 0
	}
	c := b.data[0]
	b.data = b.data[1:]
	return c
}

func (b *builder) uint64() uint64 {
	var u uint64
	for i := 0; i < 8; i++ {
		u = u<<8 | uint64(b.byte())
	}
	return u
}

func (b *builder) text() string {
	n := int(b.byte() % 8)
	s := make([]byte, n)
	for i := range s {
		s[i] = b.byte()
	}
	return string(s)
}

func (b *builder) node() *sample {
	c := b.byte()
	if c < 64 {
		return nil
	}
	return b.pool[int(c)%len(b.pool)]
}

func (b *builder) build() *sample {
	n := 1 + int(b.byte()%6)
	for i := 0; i < n; i++ {
		b.pool = append(b.pool, &sample{})
	}
	for _, s := range b.pool {
		s.Name, s.Count, s.Small = label(b.text()), int(b.uint64()), int8(b.byte())
		s.Wide, s.Ratio = b.uint64(), math.Float32frombits(uint32(b.uint64()))
		s.Z = complex(math.Float64frombits(b.uint64()), float64(b.byte()))
		s.Flag, s.Fixed, s.hidden = b.byte()%2 == 0, [2]uint16{uint16(b.uint64()), 7}, int32(b.byte())
		s.Next = b.node()
		switch b.byte() % 3 {
		case 1:
			s.Kids = []*sample{}
		case 2:
			for k := int(b.byte() % 4); k > 0; k-- {
				s.Kids = append(s.Kids, b.node())
			}
		}
		if b.byte()%2 == 1 {
			s.Attrs = map[string]int{}
			for k := int(b.byte() % 4); k > 0; k-- {
				s.Attrs[b.text()] = int(b.byte())
			}
		}
		if b.byte()%2 == 1 {
			s.ByName = map[label]*sample{label(b.text()): b.node()}
		}
		if n := int(b.byte()); n%2 == 1 {
			s.Nums = make([]int16, n*16)
			for k := range s.Nums {
				s.Nums[k] = int16(k * n)
			}
		}
		switch b.byte() % 7 {
		case 1:
			s.Any = b.text()
		case 2:
			s.Any = int(b.uint64())
		case 3:
			s.Any = b.node()
		case 4:
			s.Any = []label{label(b.text())}
		case 5: // a slice and a map that hold themselves
			x := []interface{}{nil, b.node()}
			x[0] = x
			s.Any = x
		case 6:
			m := map[label]interface{}{label(b.text()): b.node()}
			m["self"] = m
			s.Any = m
		}
	}
	return b.pool[0]
}

func FuzzCrossing(f *testing.F) {
	f.Add([]byte{})
	f.Add([]byte("\x03\x05hello\x01\x02\x03\x04\x05\x06\x07\x08\xff\x90\x80"))
	f.Add([]byte("\x05\x00\x00\xff\xff\xff\xff\xff\xff\xff\xff\x7f\xc0\x00\x00\x00\x01\x02\x03\x81\x82\x83\x02\x03\x90\x91\x92\x01\x03ab\x05\x03"))
	f.Fuzz(func(t *testing.T, data []byte) {
		in := (&builder{data: data}).build()
		conv := newToLibrary()
		defer conv.done()
		place := conv.keep(conv.value(reflect.TypeOf(in), reflect.ValueOf(in)))
		var out *sample
		newToGo().load(reflect.ValueOf(&out).Elem(), place)
		m := matcher{t: t, there: map[uintptr]uintptr{}, back: map[uintptr]uintptr{},
			held: map[target]uintptr{}}
		m.match(reflect.ValueOf(in), reflect.ValueOf(out), "in")
	})
}

// matcher walks two values side by side; pointers must correspond one to one, and so must
// slices and maps, which meet themselves again only where they hold themselves.
type matcher struct {
	t           *testing.T
	there, back map[uintptr]uintptr
	held        map[target]uintptr // slices and maps gone through, to their counterparts
}

func (m *matcher) match(a, b reflect.Value, path string) {
	if a.Kind() != b.Kind() || a.Type() != b.Type() {
		m.t.Fatalf("%s: %v became %v", path, a.Type(), b.Type())
	}
	switch a.Kind() {
	case reflect.Pointer:
		if a.IsNil() || b.IsNil() {
			if a.IsNil() != b.IsNil() {
				m.t.Fatalf("%s: nil %v became nil %v", path, a.IsNil(), b.IsNil())
			}
			return
		}
		pa, pb := a.Pointer(), b.Pointer()
		if seen, ok := m.there[pa]; ok {
			if seen != pb {
				m.t.Fatalf("%s: one target became two", path)
			}
			return
		}
		if _, ok := m.back[pb]; ok {
			m.t.Fatalf("%s: two targets became one", path)
		}
		m.there[pa], m.back[pb] = pb, pa
		m.match(a.Elem(), b.Elem(), path+".*")
	case reflect.Struct:
		for i := 0; i < a.NumField(); i++ {
			m.match(a.Field(i), b.Field(i), path+"."+a.Type().Field(i).Name)
		}
	case reflect.Slice, reflect.Map:
		if a.IsNil() != b.IsNil() || a.Len() != b.Len() {
			m.t.Fatalf("%s: nil %v len %d became nil %v len %d", path, a.IsNil(), a.Len(), b.IsNil(), b.Len())
		}
		if a.Len() > 0 {
			key := target{a.Pointer(), a.Type()}
			if seen, ok := m.held[key]; ok {
				if seen != b.Pointer() {
					m.t.Fatalf("%s: a slice or map holding itself became another", path)
				}
				return
			}
			m.held[key] = b.Pointer()
		}
		if a.Kind() == reflect.Map {
			for it := a.MapRange(); it.Next(); {
				e := b.MapIndex(it.Key())
				if !e.IsValid() {
					m.t.Fatalf("%s: key %v lost", path, it.Key())
				}
				m.match(it.Value(), e, path+"[key]")
			}
			return
		}
		fallthrough
	case reflect.Array:
		for i := 0; i < a.Len(); i++ {
			m.match(a.Index(i), b.Index(i), path+"[i]")
		}
	case reflect.Interface:
		if a.IsNil() || b.IsNil() {
			if a.IsNil() != b.IsNil() {
				m.t.Fatalf("%s: nil %v became nil %v", path, a.IsNil(), b.IsNil())
			}
			return
		}
		m.match(a.Elem(), b.Elem(), path+".(held)")
	case reflect.Float32, reflect.Float64:
		x, y := a.Float(), b.Float()
		if x != y && !(math.IsNaN(x) && math.IsNaN(y)) {
			m.t.Fatalf("%s: %v became %v", path, x, y)
		}
	case reflect.Complex128:
		x, y := a.Complex(), b.Complex()
		same := func(p, q float64) bool { return p == q || math.IsNaN(p) && math.IsNaN(q) }
		if !same(real(x), real(y)) || !same(imag(x), imag(y)) {
			m.t.Fatalf("%s: %v became %v", path, x, y)
		}
	case reflect.String:
		if a.String() != b.String() {
			m.t.Fatalf("%s: %q became %q", path, a.String(), b.String())
		}
	case reflect.Bool:
		if a.Bool() != b.Bool() {
			m.t.Fatalf("%s: %v became %v", path, a.Bool(), b.Bool())
		}
	case reflect.Int, reflect.Int8, reflect.Int16, reflect.Int32:
		if a.Int() != b.Int() {
			m.t.Fatalf("%s: %d became %d", path, a.Int(), b.Int())
		}
	case reflect.Uint16, reflect.Uint64:
		if a.Uint() != b.Uint() {
			m.t.Fatalf("%s: %d became %d", path, a.Uint(), b.Uint())
		}
	default:
		m.t.Fatalf("%s: kind %v not compared", path, a.Kind())
	}
}
