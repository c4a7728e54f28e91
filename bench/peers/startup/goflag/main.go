// The small argument-reading program with Go's flag package: --verbose, --port, a repeatable
// --tag and one positional argument.
package main

import (
	"flag"
	"fmt"
	"strings"
)

type tags []string

func (t *tags) String() string     { return strings.Join(*t, ",") }
func (t *tags) Set(v string) error { *t = append(*t, v); return nil }

func main() {
	verbose := flag.Bool("verbose", false, "")
	port := flag.Int("port", 8080, "")
	var tag tags
	flag.Var(&tag, "tag", "")
	flag.Parse()
	last := "-"
	if len(tag) > 0 {
		last = tag[len(tag)-1]
	}
	fmt.Print(strings.Join([]string{"verbose=", fmt.Sprint(*verbose), " port=", fmt.Sprint(*port),
		" tags=", fmt.Sprint(len(tag)), " last-tag=", last, " arg=", flag.Arg(0), "\n"}, ""))
}
