# The value printer over random webs of records, lists, maps, pointers and cycles.
quarn_fuzz(fuzz_scrivel SOURCES ../fuzz/scrivel_fuzz.cpp DEPS quarn::scrivel)
# The printer that streams the items of a list at the top against the whole layout tree.
quarn_fuzz(scrivel_stream_fuzz SOURCES ../fuzz/scrivel_stream_fuzz.cpp DEPS quarn::scrivel)
