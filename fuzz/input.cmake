# Fuzz targets of the framework's input readers: command line, environment, number and boolean
# texts.
quarn_fuzz(commandline_fuzz SOURCES ../fuzz/commandline_fuzz.cpp DEPS quarn::quarn)
quarn_fuzz(env_fuzz SOURCES ../fuzz/env_fuzz.cpp DEPS quarn::quarn)
quarn_fuzz(scan_text_fuzz SOURCES ../fuzz/scan_text_fuzz.cpp DEPS quarn::quarn)
