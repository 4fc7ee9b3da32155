# The description model and its writers as a static library of their own, for the tests and the benchmark that
# drive them without the module. The tool class (GP*.cpp) stays out: it needs the module frame.
if(NOT TARGET ncgp_describe_model)
  file(GLOB NCGP_DESCRIBE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/module/describe/*.cpp)
  list(FILTER NCGP_DESCRIBE_SOURCES EXCLUDE REGEX "/GP[^/]*\\.cpp$")
  add_library(ncgp_describe_model STATIC ${NCGP_DESCRIBE_SOURCES})
  target_include_directories(ncgp_describe_model PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(ncgp_describe_model PUBLIC ncgp_runtime ncgp_ncio PkgConfig::NETCDFCXX PkgConfig::NETCDF)
  ncgp_strict_warnings(ncgp_describe_model)
endif()
