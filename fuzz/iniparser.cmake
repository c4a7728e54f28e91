# Fuzz targets of the configuration parser: arbitrary bytes through the grammar, the same file
# with LF and with CR LF line ends, and the direct recogniser against the engine.
quarn_fuzz(iniparser_fuzz SOURCES ../fuzz/iniparser_fuzz.cpp DEPS quarn::iniparser)
quarn_fuzz(iniparser_crlf_fuzz SOURCES ../fuzz/iniparser_crlf_fuzz.cpp DEPS quarn::iniparser)
quarn_fuzz(iniparser_recogniser_fuzz SOURCES ../fuzz/iniparser_recogniser_fuzz.cpp
           DEPS quarn::iniparser)

# The parser's own coverage guides the fuzzer, so fuzz builds instrument the library too.
if(QUARN_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(quarn_iniparser PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endif()
