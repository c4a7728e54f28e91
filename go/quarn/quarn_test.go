package quarn

import (
	"net/url"
	"reflect"
	"runtime/debug"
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

func TestModuleVersionIsTheDefaultVersion(t *testing.T) {
	cases := []struct {
		info *debug.BuildInfo
		want string
	}{
		{nil, ""},
		{&debug.BuildInfo{}, ""},
		{&debug.BuildInfo{Main: debug.Module{Version: "(devel)"}}, ""},
		{&debug.BuildInfo{Main: debug.Module{Version: "v1.2.0"}}, "1.2.0"},
		{&debug.BuildInfo{Main: debug.Module{Version: "v0.0.0-20240101000000-abcdef012345+dirty"}},
			"0.0.0-20240101000000-abcdef012345+dirty"},
		{&debug.BuildInfo{Main: debug.Module{Version: "version7"}}, "version7"},
	}
	for _, c := range cases {
		if got := moduleVersion(c.info); got != c.want {
			t.Errorf("moduleVersion(%+v) = %q, want %q", c.info, got, c.want)
		}
	}
}

func TestADeclaredVersionIsFoundAtAnyDepth(t *testing.T) {
	cases := []struct {
		conf Config
		want bool
	}{
		{MergeConfig(), false},
		{MergeConfig(Etc(), UserConfig()), false},
		{MergeConfig(Etc(), Version("")), false},
		{MergeConfig(Etc(), Version("1.0")), true},
		{OptionalConfig(MergeConfig(MergeConfig(ConfigFromOption(), Version("2")))), true},
	}
	for i, c := range cases {
		if got := declaresVersion(c.conf); got != c.want {
			t.Errorf("case %d: declaresVersion = %v, want %v", i, got, c.want)
		}
	}
}

type panickingError struct{}

func (panickingError) Error() string { panic("boom") }

type pointerError struct{ message string }

func (e *pointerError) Error() string { return e.message }

type nilSafeError struct{}

func (*nilSafeError) Error() string { return "nil-safe" }

// An error's message is taken as Go's printing takes it: a panic in Error is shown, and a typed
// nil whose method needs its receiver is "<nil>", never a crash.
func TestErrorTextsOfPanickingAndNilErrors(t *testing.T) {
	cases := []struct {
		err  error
		want string
	}{
		{&pointerError{"plain"}, "plain"},
		{panickingError{}, "%!v(PANIC=Error method: boom)"},
		{(*pointerError)(nil), "<nil>"},
		{(*nilSafeError)(nil), "nil-safe"},
	}
	for _, c := range cases {
		if got := errorText(reflect.ValueOf(&c.err).Elem()); got != c.want {
			t.Errorf("errorText(%T) = %q, want %q", c.err, got, c.want)
		}
	}
}
