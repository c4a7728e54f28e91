// Package gone is a required module replaced by a directory of the requiring module.
package gone
