// Package fmt stands in for the standard package of that name.
package fmt
