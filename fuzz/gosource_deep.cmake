quarn_fuzz(fuzz_gosource_deep SOURCES ../fuzz/gosource_deep_fuzz.cpp DEPS quarn::gosource)
quarn_fuzz(fuzz_gosource_locator SOURCES ../fuzz/gosource_locator_fuzz.cpp
           DEPS quarn::gosource quarn::lorekeep_generate)
