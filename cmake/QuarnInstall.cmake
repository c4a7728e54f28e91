# Installs the libraries, their public headers, the tool and a package configuration for
# find_package(quarn).
#
# Layout under the prefix:
#   include/quarn/<library>/...   public headers (the package's include directory is include/quarn)
#   lib/                          the static libraries
#   lib/cmake/quarn/              quarnConfig.cmake, its version file, the exported targets and
#                                 the package's CMake modules
#   bin/quarn                     the tool
#   share/quarn/                  data of the package
#
# Other parts of the build extend the package without editing this file: a CMake module added
# with set_property(GLOBAL APPEND PROPERTY QUARN_PACKAGE_MODULES <file>) is installed beside the
# configuration and included by it after the targets, so functions it defines are available to
# every find_package(quarn) user. Their own install rules use the destinations
# QUARN_INSTALL_INCLUDEDIR, QUARN_INSTALL_CMAKEDIR and QUARN_INSTALL_DATADIR (QuarnOptions.cmake).
include(CMakePackageConfigHelpers)

get_property(quarn_libraries GLOBAL PROPERTY QUARN_LIBRARIES)
install(TARGETS ${quarn_libraries} EXPORT quarnTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${QUARN_INSTALL_INCLUDEDIR})
if(TARGET quarn)
  install(TARGETS quarn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(EXPORT quarnTargets NAMESPACE quarn:: DESTINATION ${QUARN_INSTALL_CMAKEDIR})

get_property(quarn_package_modules GLOBAL PROPERTY QUARN_PACKAGE_MODULES)
set(QUARN_PACKAGE_MODULE_NAMES "")
foreach(module ${quarn_package_modules})
  get_filename_component(module_name ${module} NAME)
  list(APPEND QUARN_PACKAGE_MODULE_NAMES ${module_name})
endforeach()
configure_package_config_file(cmake/quarnConfig.cmake.in ${PROJECT_BINARY_DIR}/quarnConfig.cmake
                              INSTALL_DESTINATION ${QUARN_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quarnConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quarnConfig.cmake ${PROJECT_BINARY_DIR}/quarnConfigVersion.cmake
              ${quarn_package_modules}
        DESTINATION ${QUARN_INSTALL_CMAKEDIR})

# Installs into a scratch prefix and builds an outside project against the installed package.
if(QUARN_TESTS)
  add_test(NAME install_test
           COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
                   -DWORK=${PROJECT_BINARY_DIR}/install_test -DGENERATOR=${CMAKE_GENERATOR}
                   -P ${PROJECT_SOURCE_DIR}/examples/external/install_test.cmake)
  set_tests_properties(install_test PROPERTIES TIMEOUT 1800)
endif()
