# Installs the libraries, their public headers and a package configuration for find_package.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
get_property(quarn_libraries GLOBAL PROPERTY QUARN_LIBRARIES)
if(quarn_libraries)
  install(TARGETS ${quarn_libraries} EXPORT quarnTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
if(TARGET quarn)
  install(TARGETS quarn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY errors reflect scrivel lorekeep gosource quarn DESTINATION include
        FILES_MATCHING PATTERN "*.hpp" PATTERN "*_test*" EXCLUDE PATTERN "test_*" EXCLUDE
        PATTERN "internal" EXCLUDE PATTERN "testdata" EXCLUDE PATTERN "cmd" EXCLUDE)
install(EXPORT quarnTargets NAMESPACE quarn:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quarn)
configure_package_config_file(cmake/quarnConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/quarnConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quarn)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quarnConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quarnConfig.cmake ${PROJECT_BINARY_DIR}/quarnConfigVersion.cmake
              cmake/QuarnStaticUtf8proc.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quarn)

# Installs into a scratch prefix and builds an outside project against the installed package.
if(QUARN_TESTS)
  add_test(NAME install_test
           COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
                   -DWORK=${PROJECT_BINARY_DIR}/install_test -DGENERATOR=${CMAKE_GENERATOR}
                   -P ${PROJECT_SOURCE_DIR}/examples/external/install_test.cmake)
  set_tests_properties(install_test PROPERTIES TIMEOUT 1800)
endif()
