# Shared libraries bound on their first call (platform/runtime/LazyBinding.h): code is compiled against the
# library's headers but linked with trampolines that cmake/lazy_stub.py writes from its objects in place of
# the library.

# The trampolines for the functions of LIBRARY (a path) that the objects of OBJECTS (an OBJECT library) call,
# as an assembly file whose path goes to OUTPUT. GLOBAL: the library is loaded into the global scope. NAME:
# tells apart the files of objects that take from more than one such library.
function(ncgp_lazy_trampolines)
  cmake_parse_arguments(ARG "GLOBAL" "OUTPUT;OBJECTS;LIBRARY;NAME" "" ${ARGN})
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${ARG_OBJECTS}${ARG_NAME}_trampolines.s)
  set(global)
  if(ARG_GLOBAL)
    set(global --global)
  endif()
  add_custom_command(
    OUTPUT ${stub}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/cmake/lazy_stub.py ${stub} ${ARG_LIBRARY} ${global}
            $<TARGET_OBJECTS:${ARG_OBJECTS}>
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/lazy_stub.py $<TARGET_OBJECTS:${ARG_OBJECTS}>
    COMMAND_EXPAND_LISTS VERBATIM
    COMMENT "Trampolines for what ${ARG_OBJECTS} calls of a library loaded on first call")
  set(${ARG_OUTPUT} ${stub} PARENT_SCOPE)
endfunction()

# NetCDF-C: its headers for our code, its library for the trampolines. NetCDF-C's data are never taken (the
# trampoline writer refuses them), so that code which includes netcdf.h need not link it.
add_library(ncgp_netcdf_c_headers INTERFACE)
target_include_directories(ncgp_netcdf_c_headers SYSTEM INTERFACE ${NETCDF_INCLUDE_DIRS})
target_compile_options(ncgp_netcdf_c_headers INTERFACE ${NETCDF_CFLAGS_OTHER})
find_library(NCGP_NETCDF_C_LIBRARY NAMES netcdf HINTS ${NETCDF_LIBRARY_DIRS} REQUIRED)

# netcdf-cxx4 likewise: its headers, and its library for the trampolines of its member functions.
add_library(ncgp_netcdf_cxx_headers INTERFACE)
target_include_directories(ncgp_netcdf_cxx_headers SYSTEM INTERFACE ${NETCDFCXX_INCLUDE_DIRS})
target_compile_options(ncgp_netcdf_cxx_headers INTERFACE ${NETCDFCXX_CFLAGS_OTHER})
find_library(NCGP_NETCDF_CXX_LIBRARY NAMES netcdf_c++4 HINTS ${NETCDFCXX_LIBRARY_DIRS} REQUIRED)

# A platform area (ncgp_platform_library) that calls NetCDF-C and loads it on its first call.
#   ncgp_lazy_netcdf_library(name SOURCES ... DEPENDS ...)
function(ncgp_lazy_netcdf_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name}_code OBJECT ${ARG_SOURCES})
  target_include_directories(${name}_code PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name}_code PUBLIC ${ARG_DEPENDS} ncgp_netcdf_c_headers)
  ncgp_strict_warnings(${name}_code)
  ncgp_lazy_trampolines(OUTPUT stub OBJECTS ${name}_code LIBRARY ${NCGP_NETCDF_C_LIBRARY})
  ncgp_platform_library(${name} SOURCES $<TARGET_OBJECTS:${name}_code> ${stub}
                        DEPENDS ${ARG_DEPENDS} ncgp_netcdf_c_headers)
endfunction()
