// Package moved is found in the module that replaces it.
package moved
