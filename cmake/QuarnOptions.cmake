# Warning, sanitizer and test helpers shared by every library of the tree.
add_library(quarn_build_options INTERFACE)
target_compile_options(quarn_build_options INTERFACE -Wall -Wextra -Wpedantic)
# Each function and object in a section of its own, so that a link can leave out whatever the
# program never reaches: this tree's programs do, and so can the installed archives' users.
target_compile_options(quarn_build_options INTERFACE -ffunction-sections -fdata-sections)
if(APPLE)
  target_link_options(quarn_build_options INTERFACE LINKER:-dead_strip)
else()
  target_link_options(quarn_build_options INTERFACE LINKER:--gc-sections)
endif()
if(QUARN_WERROR)
  target_compile_options(quarn_build_options INTERFACE -Werror)
endif()
if(QUARN_SANITIZE)
  target_compile_options(quarn_build_options INTERFACE -fsanitize=address,undefined
                                                       -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quarn_build_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUARN_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Every library is instrumented, or the fuzzers would run blind through the code they test.
  target_compile_options(quarn_build_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(quarn_build_options INTERFACE -fsanitize=address,undefined)
endif()
# Where the package goes under the prefix (QuarnInstall.cmake shows the whole layout). Every
# installed header lives under one folder of the include directory, so that the libraries'
# short folder names (errors, reflect, ...) cannot clash with other packages.
include(GNUInstallDirs)
set(QUARN_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quarn)
set(QUARN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/quarn)
set(QUARN_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quarn)

# quarn_library(NAME [INTERNAL] SOURCES... HEADERS... DEPS... PRIVATE_DEPS...): one library
# target exported as quarn::NAME. HEADERS are its public headers, the only ones installed; they
# keep their path from the source root under the package's include directory, so installed and
# in-tree includes read the same. Headers left out of HEADERS are private to the build. An
# INTERNAL library serves only programs of this tree and is not installed.
function(quarn_library name)
  cmake_parse_arguments(ARG "INTERNAL" "" "SOURCES;HEADERS;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(quarn_${name} ${ARG_SOURCES})
  add_library(quarn::${name} ALIAS quarn_${name})
  set_target_properties(quarn_${name} PROPERTIES EXPORT_NAME ${name} OUTPUT_NAME quarn_${name})
  target_include_directories(quarn_${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                                  $<INSTALL_INTERFACE:${QUARN_INSTALL_INCLUDEDIR}>)
  if(ARG_HEADERS)
    target_sources(quarn_${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}
                                        FILES ${ARG_HEADERS})
  endif()
  target_link_libraries(quarn_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS}
                                             $<BUILD_INTERFACE:quarn_build_options>)
  if(NOT ARG_INTERNAL)
    set_property(GLOBAL APPEND PROPERTY QUARN_LIBRARIES quarn_${name})
  endif()
endfunction()

# quarn_test(NAME SOURCES... DEPS ...): a GoogleTest executable registered with ctest.
function(quarn_test name)
  if(NOT QUARN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main
                                        quarn_build_options)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QUARN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# quarn_fuzz(NAME SOURCES... DEPS ...): a libFuzzer target (built when QUARN_FUZZ is on and the
# compiler is clang), and, in every test build, a ctest that replays the inputs kept under
# fuzz/regressions/NAME so that crashes found once stay fixed.
function(quarn_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(QUARN_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} quarn_build_options)
    set_property(GLOBAL APPEND PROPERTY QUARN_FUZZ_TARGETS ${name})
  endif()
  if(QUARN_TESTS)
    add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${ARG_DEPS} quarn_build_options)
    add_test(NAME ${name}_replay
             COMMAND ${name}_replay ${PROJECT_SOURCE_DIR}/fuzz/regressions/${name}
                     ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
endfunction()
