# Read by cpack before it makes each package. A .deb's dependencies are read
# from the program by dpkg-shlibdeps, once file has told the binaries from
# the other files: without the first CPack only warns and makes a package
# that depends on nothing, without the second it stops on its options.
# They are looked for on the PATH, as the shell would find them.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(missing)
  foreach(tool dpkg-shlibdeps file)
    find_program(found_${tool} ${tool} NO_DEFAULT_PATH PATHS ENV PATH NO_CACHE)
    if(NOT found_${tool})
      list(APPEND missing ${tool})
    endif()
  endforeach()
  # A package left from an earlier run would be the one a wildcard installs.
  # The line is short enough for CMake to print on one line inside the frame
  # it puts round every error of a script.
  list(LENGTH missing count)
  list(JOIN missing " and " missing)
  if(count GREATER 0)
    file(GLOB stale "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}_*.deb")
    if(stale)
      file(REMOVE ${stale})
    endif()
  endif()
  if(count EQUAL 1)
    message(FATAL_ERROR "cpack: needs ${missing} (scripts/setup package installs it)")
  elseif(count GREATER 1)
    message(FATAL_ERROR "cpack: needs ${missing} (scripts/setup package installs them)")
  endif()
endif()
