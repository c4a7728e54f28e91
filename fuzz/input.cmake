# Fuzz targets of the framework's input readers: command line, environment, number and boolean
# texts.
if(QUARN_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The readers live in the library; without coverage and sanitizers there the fuzzer runs blind.
  target_compile_options(quarn_quarn PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endif()
quarn_fuzz(commandline_fuzz SOURCES ../fuzz/commandline_fuzz.cpp DEPS quarn::quarn)
quarn_fuzz(env_fuzz SOURCES ../fuzz/env_fuzz.cpp DEPS quarn::quarn)
quarn_fuzz(scan_text_fuzz SOURCES ../fuzz/scan_text_fuzz.cpp DEPS quarn::quarn)
