# The registry generator over the whole standard library; generate.sh runs it.
add_executable(generate_bench ${CMAKE_CURRENT_LIST_DIR}/generate_bench.cpp)
target_link_libraries(generate_bench PRIVATE quarn::lorekeep_generate quarn_build_options)
