# The Go bridge's C interface: random Go-like types and values crossed both ways.
quarn_fuzz(gobridge_fuzz SOURCES ../fuzz/gobridge_fuzz.cpp DEPS quarn::gobridge)
