# Strict warnings for the project's own targets (not for third-party headers, which are included as system headers).
function(ncgp_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports -Wrestrict inside libstdc++'s string code at -O3 where there is no overlap (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # Interfaces overload an operation's name (GetDataType of a value and of a table's column); a class that
  # implements one of them hides the other by design. GCC 12's -Wall does not warn of it, clang's does.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-overloaded-virtual)
  endif()
endfunction()

# A platform area as a shared library, so that the module and the host share one instance of its state
# (the class table, per-thread error information, the registry cache).
function(ncgp_platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  # Calls and vtable slots that name the area's own functions are bound when the library is linked, not
  # looked up through every loaded library at load time; data (type information, statics of inline
  # functions) stays interposable, so exceptions and dynamic_cast across libraries see one type.
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions -Wl,-O1)
  ncgp_strict_warnings(${name})
endfunction()
