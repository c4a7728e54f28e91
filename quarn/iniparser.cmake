# The configuration parser: the generic parsing engine and the configuration grammar, a library
# of its own so that the framework links it and the engine stays free of the framework.
quarn_library(iniparser
  SOURCES iniparser_memory.cpp iniparser_node.cpp iniparser_reader.cpp iniparser_memo.cpp
          iniparser_engine.cpp iniparser_parse.cpp iniparser_build.cpp iniparser_grammar.cpp
          iniparser_recogniser.cpp
  DEPS quarn::errors)

quarn_test(quarn_iniparser_test SOURCES iniparser_test.cpp DEPS quarn::iniparser)
quarn_test(quarn_iniparser_engine_test SOURCES iniparser_engine_test.cpp DEPS quarn::iniparser)
quarn_test(quarn_iniparser_memory_test SOURCES iniparser_memory_test.cpp DEPS quarn::iniparser)
