# The configuration parser's throughput and peak memory beside inih on the same files;
# iniparser.sh runs it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(INIH REQUIRED IMPORTED_TARGET inih)
add_executable(iniparser_bench ${CMAKE_CURRENT_LIST_DIR}/iniparser_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/memory_meter.cpp)
target_link_libraries(iniparser_bench PRIVATE quarn::iniparser PkgConfig::INIH quarn_build_options)
