//go:build linux

// Package p documents.
package p

// T embeds.
type T struct {
	inner
	*Exported
}

type inner struct{ deep }

// Hello from inner.
func (inner) Hello() {}

// Ptr from inner.
func (*inner) Ptr() {}

type deep struct{}

// Deep is two levels down.
func (deep) Deep() {}

// Exported is embedded too.
type Exported struct{}

// Shown only under Exported.
func (*Exported) Visible() {}

// Own beats promoted.
func (t *T) Hello() {}

func (t T) hidden() {}
