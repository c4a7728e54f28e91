# The C++ program that goresults.sh compares the Go front end's printing of a large result with:
# a function returning a list of integers, run by the C++ front end.
add_executable(peers_goresults_ints ${CMAKE_CURRENT_LIST_DIR}/peers/goresults/ints.cpp)
target_link_libraries(peers_goresults_ints PRIVATE quarn_build_options quarn::quarn)
