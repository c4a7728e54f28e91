# Builds and installs quarn into a fresh prefix, then builds the external example against the
# installed package and runs it and the installed tool (a Go function too, where go is
# installed), and compiles every installed header on its own.
#   cmake -DSOURCE=<quarn source> -DWORK=<scratch dir> -DGENERATOR=<generator> -P install_test.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_equal actual expected what)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: expected \"${expected}\", got \"${actual}\"")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/quarn -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
    -DQUARN_TESTS=OFF -DCMAKE_INSTALL_PREFIX=${prefix})
run(${CMAKE_COMMAND} --build ${WORK}/quarn --parallel 8)
run(${CMAKE_COMMAND} --install ${WORK}/quarn)
# The tool's completion scripts, where each shell looks for those of installed programs.
foreach(script bash-completion/completions/quarn zsh/site-functions/_quarn
               fish/vendor_completions.d/quarn.fish)
  if(NOT EXISTS ${prefix}/share/${script})
    message(FATAL_ERROR "completion script not installed: share/${script}")
  endif()
endforeach()

run(${CMAKE_COMMAND} -S ${SOURCE}/examples/external -B ${WORK}/external -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK}/external)
run(${WORK}/external/hello --shout world)
file(READ ${WORK}/external/hello_completions/hello bash_script)
string(FIND "${bash_script}" "complete -F _quarn_complete_hello 'hello'" found)
if(found EQUAL -1)
  message(FATAL_ERROR "hello's bash completion script, as built:\n${bash_script}")
endif()
expect_equal("${out}" "HELLO, world\n" "external program")
run(${WORK}/external/hello --help)
foreach(line "Says hello to someone." "--shout [b]: Greet in capitals.")
  string(FIND "${out}" "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "external program's help without \"${line}\" from its doc comments:\n${out}")
  endif()
endforeach()

# The prefix's include directory gains one folder only, and no internal or test header is in it.
file(GLOB top_level RELATIVE ${prefix}/include ${prefix}/include/*)
expect_equal("${top_level}" "quarn" "folders under include")
file(GLOB_RECURSE private_headers RELATIVE ${prefix}/include ${prefix}/include/*)
list(FILTER private_headers INCLUDE REGEX "/internal/|test")
expect_equal("${private_headers}" "" "internal or test headers installed")
run(${CMAKE_COMMAND} -S ${SOURCE}/examples/external/headers -B ${WORK}/headers -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK}/headers)

run(${prefix}/bin/quarn exec help)
string(FIND "${out}" "quarn exec [options ...] function args..." found)
if(found EQUAL -1)
  message(FATAL_ERROR "installed tool help without its synopsis:\n${out}")
endif()

# The installed tool runs a Go function with the installed Go modules and archives alone: the
# build tree is gone by then. The user's build cache spares building the standard library.
find_program(GO go)
if(GO)
  file(REMOVE_RECURSE ${WORK}/quarn)
  run(${GO} env GOCACHE)
  string(STRIP "${out}" gocache)
  run(${CMAKE_COMMAND} -E env HOME=${WORK}/home GOCACHE=${gocache}
      ${prefix}/bin/quarn exec strings.ToUpper hello)
  expect_equal("${out}" "HELLO\n" "installed tool running a Go function")
endif()
file(REMOVE_RECURSE ${WORK})
