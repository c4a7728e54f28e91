quarn_fuzz(fuzz_gosource SOURCES ../fuzz/gosource_fuzz.cpp DEPS quarn::gosource)
