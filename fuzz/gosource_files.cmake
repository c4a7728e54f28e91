# Fuzz targets of the Go source toolkit's line readers: build constraint expressions and go.mod
# files.
quarn_fuzz(build_constraint_fuzz SOURCES ../fuzz/build_constraint_fuzz.cpp DEPS quarn::gosource)
quarn_fuzz(gomod_fuzz SOURCES ../fuzz/gomod_fuzz.cpp DEPS quarn::gosource)
