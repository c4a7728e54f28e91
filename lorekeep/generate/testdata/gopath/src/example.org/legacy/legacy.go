// Package legacy lives in a GOPATH workspace.
package legacy
