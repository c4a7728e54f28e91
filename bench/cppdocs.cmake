# The C++ documentation generator against the compiler, and the start-up cost of a generated
# registration; cppdocs.sh runs them.
_quarn_docs_flags(greet ${CMAKE_CURRENT_BINARY_DIR}/greet.flags)
_quarn_docs_flags(quarn_tools ${CMAKE_CURRENT_BINARY_DIR}/quarn_tools.flags)

# greet as it was before its doc comments were registered.
add_executable(greet_undocumented ${PROJECT_SOURCE_DIR}/examples/greet_main.cpp)
target_link_libraries(greet_undocumented PRIVATE examples_greet quarn_build_options)
