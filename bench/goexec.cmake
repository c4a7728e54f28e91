# The C++ program that goexec.sh compares the Go front end's in-child cost with; the tool and
# the Go modules it runs are built by the tree itself.
add_executable(peers_goexec_upper ${CMAKE_CURRENT_LIST_DIR}/peers/goexec/upper.cpp)
target_link_libraries(peers_goexec_upper PRIVATE quarn::quarn quarn_build_options)
