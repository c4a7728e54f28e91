# The programs that startup.sh runs at several environment sizes: the small argument-reading
# program with quarn and CLI11 and without any library (the baseline), each linked the default
# way (libstdc++ and libgcc as shared libraries) and with both linked statically. All at -O2,
# as the peers programs are.
set(startup_sources baseline=${CMAKE_CURRENT_LIST_DIR}/peers/startup/baseline.cpp
                    quarn=${CMAKE_CURRENT_LIST_DIR}/peers/args/quarn.cpp
                    cli11=${CMAKE_CURRENT_LIST_DIR}/peers/args/cli11.cpp)
foreach(entry IN LISTS startup_sources)
  string(REGEX REPLACE "=.*" "" program "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" source "${entry}")
  foreach(mode shared static)
    set(target peers_startup_${program}_${mode})
    add_executable(${target} ${source})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE -O2)
    target_link_libraries(${target} PRIVATE quarn_build_options)
    if(program STREQUAL "quarn")
      target_link_libraries(${target} PRIVATE quarn::quarn)
    endif()
    if(mode STREQUAL "static")
      target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
  endforeach()
endforeach()
