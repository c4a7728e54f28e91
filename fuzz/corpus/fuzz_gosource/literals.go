package lit

const (
	a = 0b1010_1010
	b = 0o17 + 017
	c = 0x_dead_beef
	d = 0x1.8p-3
	e = 1_000.5e+3i
	f = '\u00e9' + '\x7f' + '\''
	g = "tab\there \"quoted\" \u65e5\U0001F600"
	h = `raw
string`
)

var x = struct{ a, b int }{1, 2} /* block
comment */
