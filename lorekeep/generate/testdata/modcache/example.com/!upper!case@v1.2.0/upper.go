// Package UpperCase is a module whose path has upper-case letters.
package UpperCase
