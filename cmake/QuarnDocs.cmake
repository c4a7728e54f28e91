# quarn_add_docs(TARGET [SOURCES source...])
#
# Gives a framework program its help from its doc comments: generates, at build time, a source
# that registers the documentation of the functions, records, fields and methods of the given
# sources (by default the target's own) and adds it to TARGET. It is generated again when a
# source, or a header it includes, changes. Declarations are read from the sources and from the
# headers under the target's source directory (with SOURCES: the calling directory). The
# sources are parsed with the target's include directories, definitions and C++ standard; one
# that does not parse fails the build with the compiler front end's message.
#
# TARGET is an executable or a shared library: the registration in a static library's object
# would be left out by the linker, since nothing refers to it.
# An installed generator that cannot start (libclang missing) is reported when the project is
# configured, not in the middle of its build.
function(_quarn_check_docs_generator)
  get_target_property(imported quarn::cppdocs IMPORTED)
  if(NOT imported OR QUARN_CPPDOCS_RUNS)
    return()
  endif()
  get_target_property(generator quarn::cppdocs LOCATION)
  execute_process(COMMAND ${generator} ERROR_VARIABLE err OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT err MATCHES "usage: quarn-cppdocs")
    message(FATAL_ERROR
      "quarn_add_docs: the documentation generator ${generator} does not run (${status}: ${err}); "
      "it needs libclang 14 (Debian package libclang-14-dev)")
  endif()
  set(QUARN_CPPDOCS_RUNS ON CACHE INTERNAL "the documentation generator runs")
endfunction()

# Writes the compiler arguments the generator parses `target`'s sources with to `file`, one a
# line: the C++ standard, the include directories and the definitions, usage requirements
# included.
function(_quarn_docs_flags target file)
  set(includes "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>>")
  set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  set(standard "$<TARGET_PROPERTY:${target},CXX_STANDARD>")
  file(GENERATE OUTPUT ${file} CONTENT
    "$<$<BOOL:${standard}>:-std=c++${standard}\n>$<$<BOOL:${includes}>:-I$<JOIN:${includes},\n-I>\n>$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},\n-D>\n>")
endfunction()

function(quarn_add_docs target)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  if(NOT TARGET quarn::cppdocs)
    message(FATAL_ERROR "quarn_add_docs: the documentation generator quarn::cppdocs is missing")
  endif()
  _quarn_check_docs_generator()
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    message(FATAL_ERROR
      "quarn_add_docs: ${target} is a ${type}, whose registration the linker would leave out; "
      "document the program that links it: quarn_add_docs(<program> SOURCES <sources>)")
  endif()
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
    set(base ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    get_target_property(sources ${target} SOURCES)
    get_target_property(base ${target} SOURCE_DIR)
  endif()

  set(parsed)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx|c\\+\\+|C)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE path)
    list(APPEND parsed ${path})
  endforeach()
  if(NOT parsed)
    message(FATAL_ERROR "quarn_add_docs: ${target} has no C++ sources to document")
  endif()

  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_docs.gen.cpp)
  set(flags ${CMAKE_CURRENT_BINARY_DIR}/${target}_docs.flags)
  _quarn_docs_flags(${target} ${flags})
  add_custom_command(
    OUTPUT ${out}
    COMMAND quarn::cppdocs --output ${out} --depfile ${out}.d --flags ${flags} --scope ${base}
            ${parsed}
    DEPENDS ${parsed} ${flags} $<TARGET_FILE:quarn::cppdocs>
    DEPFILE ${out}.d
    COMMENT "Generating the documentation registry of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE quarn::lorekeep)
endfunction()
