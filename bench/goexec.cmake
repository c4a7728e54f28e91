# The C++ programs that goexec.sh compares the Go front end's in-child cost with: the framework
# running an upper-casing function, and the same program without the framework. The tool and the
# Go modules it runs are built by the tree itself.
foreach(program upper plain)
  add_executable(peers_goexec_${program} ${CMAKE_CURRENT_LIST_DIR}/peers/goexec/${program}.cpp)
  target_link_libraries(peers_goexec_${program} PRIVATE quarn_build_options)
endforeach()
target_link_libraries(peers_goexec_upper PRIVATE quarn::quarn)
