# The value printer over random webs of records, lists, maps, pointers and cycles.
quarn_fuzz(fuzz_scrivel SOURCES ../fuzz/scrivel_fuzz.cpp DEPS quarn::scrivel)
