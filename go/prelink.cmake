# Run as a script at build time: links the archives that the bridge archive needs into one
# relocatable object, keeping only the sections reachable from what the bridge uses, and packs
# that object as the one-member archive OUTPUT.
#
# Every Go program that uses the framework links the bridge archive and this object; the host
# link of a program then reads one object that holds only what the bridge uses, where it used to
# search every archive and copy their unreferenced sections along. The bridge stays an archive of
# its own: a program of the registry package alone takes only the bridge's registry functions,
# not the ones that call back into the framework's Go package.
#
# Variables: CXX (the compiler driver, which runs the system linker), NM, AR, OUTPUT and BRIDGE
# (the bridge archive, whose undefined symbols are the roots). The arguments after the script are
# the archives to link, in link order: dependents before their dependencies.
foreach(variable CXX NM AR OUTPUT BRIDGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "prelink.cmake needs ${variable}")
  endif()
endforeach()
set(inputs "")
set(first -1)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(first GREATER_EQUAL 0 AND i GREATER_EQUAL first)
    list(APPEND inputs "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "-P")
    math(EXPR first "${i} + 2")
  endif()
endforeach()

execute_process(COMMAND ${NM} -u ${BRIDGE} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on ${BRIDGE}")
endif()
# Lines "U name", or "w name" and "v name" for weak ones, under a line for each member.
string(REGEX MATCHALL "[Uwv] [^\n]+" undefined "${symbols}")
set(roots "")
foreach(entry IN LISTS undefined)
  string(REGEX REPLACE "^[Uwv] " "" name "${entry}")
  string(APPEND roots "-Wl,--undefined=${name}\n")
endforeach()
if(roots STREQUAL "")
  message(FATAL_ERROR "${BRIDGE} uses no symbols")
endif()
string(REGEX REPLACE "\\.a$" ".o" object "${OUTPUT}")
set(roots_file "${OUTPUT}.roots")
file(WRITE "${roots_file}" "${roots}")

execute_process(COMMAND ${CXX} -r -nostdlib -Wl,--gc-sections "@${roots_file}" -o "${object}"
                        ${inputs}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "linking ${object} failed")
endif()
file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${AR} qcs "${OUTPUT}" "${object}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${AR} failed on ${OUTPUT}")
endif()
file(REMOVE "${object}" "${roots_file}")
