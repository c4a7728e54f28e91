// Package deep is a package below a required module.
package deep

// Depth is deep.
const Depth = 3
