# Programs link utf8proc statically where its archive is installed: the framework uses a few of
# its functions, and one more shared library costs every program start-up symbol lookups.
find_library(QUARN_UTF8PROC_ARCHIVE NAMES libutf8proc.a)
if(QUARN_UTF8PROC_ARCHIVE AND TARGET PkgConfig::UTF8PROC)
  set_target_properties(PkgConfig::UTF8PROC PROPERTIES INTERFACE_LINK_LIBRARIES
                                                       "${QUARN_UTF8PROC_ARCHIVE}")
endif()
