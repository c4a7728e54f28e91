// Package dep lives in the module cache.
package dep

// Base is embedded by the fixture.
type Base struct {
	// ID identifies.
	ID string
}
