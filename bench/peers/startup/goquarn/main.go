// The small argument-reading program with the Go front end: the option record gives --verbose,
// --port and the repeatable --tag, the string parameter the positional argument.
package main

import (
	"fmt"
	"strings"

	"quarn.dev/quarn"
)

type Options struct {
	Verbose bool
	Port    int
	Tag     []string
}

func run(o Options, arg string) {
	last := "-"
	if len(o.Tag) > 0 {
		last = o.Tag[len(o.Tag)-1]
	}
	fmt.Print(strings.Join([]string{"verbose=", fmt.Sprint(o.Verbose), " port=", fmt.Sprint(o.Port),
		" tags=", fmt.Sprint(len(o.Tag)), " last-tag=", last, " arg=", arg, "\n"}, ""))
}

func main() { quarn.Exec(run) }
