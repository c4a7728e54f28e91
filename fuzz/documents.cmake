# Fuzz targets of documentation output: the manual-page and markdown writers, and the C++
# documentation generator's comment cleaning and string quoting.
quarn_fuzz(document_fuzz SOURCES ../fuzz/document_fuzz.cpp DEPS quarn::quarn)
quarn_fuzz(cppdocs_fuzz SOURCES ../fuzz/cppdocs_fuzz.cpp DEPS quarn_cppdocs_lib)
