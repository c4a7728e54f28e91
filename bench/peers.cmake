# The same small argument-reading program with quarn, CLI11 and cxxopts (both header-only, from
# the system include directory); peers.sh compares their instruction counts, compile times and
# sizes. All three are built at -O2 whatever the build type, so that they compare at one level.
foreach(peer quarn cli11 cxxopts)
  add_executable(peers_args_${peer} ${CMAKE_CURRENT_LIST_DIR}/peers/args/${peer}.cpp)
  target_include_directories(peers_args_${peer} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(peers_args_${peer} PRIVATE -O2)
  target_link_libraries(peers_args_${peer} PRIVATE quarn_build_options)
endforeach()
target_link_libraries(peers_args_quarn PRIVATE quarn::quarn)
