package quarn

import (
	"net/url"
	"reflect"
	"strings"
	"testing"
)

func TestOptionalConfigReachesEveryDepth(t *testing.T) {
	c := OptionalConfig(MergeConfig(MergeConfig(ConfigFromOption()), ConfigFromOption()))
	var walk func(c Config, path string)
	walk = func(c Config, path string) {
		if !c.optional {
			t.Errorf("%s: not optional", path)
		}
		for i, m := range c.merge {
			walk(m, path+"/"+string(rune('0'+i)))
		}
	}
	walk(c, "root")
	if plain := MergeConfig(ConfigFromOption()); plain.optional || plain.merge[0].optional {
		t.Errorf("MergeConfig made sources optional")
	}
}

func TestCommandsAreValues(t *testing.T) {
	sub := Command("sub", strings.ToUpper)
	root := Command("root", nil, sub)
	shorts := ShortForms(root, "verbose", "v")
	if len(root.shortForms) != 0 || !reflect.DeepEqual(shorts.shortForms, []string{"verbose", "v"}) {
		t.Errorf("ShortForms changed its argument or lost pairs: %v %v", root.shortForms, shorts.shortForms)
	}
	d := Default(Default(sub))
	if !d.isDefault || sub.isDefault {
		t.Errorf("Default: %v, argument %v", d.isDefault, sub.isDefault)
	}
	if p := MaxPositional(MinPositional(sub, 1), 2); p.minPositional != 1 || p.maxPositional != 2 {
		t.Errorf("positional bounds %d %d", p.minPositional, p.maxPositional)
	}
}

type receiver struct{}

func (receiver) Value() string  { return "" }
func (*receiver) Point() string { return "" }

func TestFuncNamesAreRegistryKeys(t *testing.T) {
	cases := []struct {
		fn   interface{}
		want string
	}{
		{strings.ToUpper, "strings.ToUpper"},
		{url.QueryEscape, "net/url.QueryEscape"},
		{(*url.URL).String, "net/url.URL.String"},
		{receiver.Value, "quarn.dev/quarn.receiver.Value"},
		{(*receiver).Point, "quarn.dev/quarn.receiver.Point"},
		{(&receiver{}).Point, "quarn.dev/quarn.receiver.Point"},
	}
	for _, c := range cases {
		got := funcName(reflect.ValueOf(c.fn))
		// The module path is a build setting: compare past it.
		want := strings.Replace(c.want, "quarn.dev/quarn", reflect.TypeOf(receiver{}).PkgPath(), 1)
		if got != want {
			t.Errorf("funcName = %q, want %q", got, want)
		}
	}
}
