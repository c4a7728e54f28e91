# The value printer beside {fmt} on the same data; scrivel.sh runs it.
add_executable(scrivel_bench ${CMAKE_CURRENT_LIST_DIR}/scrivel_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/memory_meter.cpp)
target_link_libraries(scrivel_bench PRIVATE quarn::scrivel fmt::fmt quarn_build_options)
