# The command-line reader's benchmark; commandline.sh runs it.
add_executable(commandline_bench ${CMAKE_CURRENT_LIST_DIR}/commandline_bench.cpp)
target_link_libraries(commandline_bench PRIVATE quarn::quarn benchmark::benchmark
                                                quarn_build_options)
