# Turns CDL fixtures into NetCDF files at build time with ncgen.
#   ncgp_cdl_fixtures(TARGET name OUTPUT_DIR dir CDL a.cdl b.cdl ...)
# Each fixture's format follows its file name: *.nc4.cdl -> NetCDF-4, *.cdf5.cdl -> CDF5, *.64.cdl -> 64-bit offset,
# anything else classic. The NetCDF file takes the CDL's name without ".cdl" (and with ".nc" when it has no extension).
find_program(NCGEN_EXECUTABLE ncgen REQUIRED)
function(ncgp_cdl_fixtures)
  cmake_parse_arguments(ARG "" "TARGET;OUTPUT_DIR" "CDL" ${ARGN})
  set(outputs)
  foreach(cdl ${ARG_CDL})
    get_filename_component(abs ${cdl} ABSOLUTE)
    get_filename_component(name ${cdl} NAME)
    string(REGEX REPLACE "\\.cdl$" "" base ${name})
    set(kind 1)
    if(base MATCHES "\\.nc4$")
      set(kind 3)
    elseif(base MATCHES "\\.cdf5$")
      set(kind 5)
      string(REGEX REPLACE "\\.cdf5$" ".nc" base ${base})
    elseif(base MATCHES "\\.64$")
      set(kind 2)
      string(REGEX REPLACE "\\.64$" ".nc" base ${base})
    elseif(NOT base MATCHES "\\.[A-Za-z0-9]+$")
      set(base ${base}.nc)
    endif()
    set(out ${ARG_OUTPUT_DIR}/${base})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIR}
      COMMAND ${NCGEN_EXECUTABLE} -k ${kind} -o ${out} ${abs}
      DEPENDS ${abs} COMMENT "ncgen ${name}" VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()
