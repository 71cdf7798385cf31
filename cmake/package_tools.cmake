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
  # Short enough for CMake to print on one line.
  list(LENGTH missing count)
  list(JOIN missing " and " missing)
  if(count EQUAL 1)
    message(FATAL_ERROR "cpack: needs ${missing} (scripts/setup package installs it)")
  elseif(count GREATER 1)
    message(FATAL_ERROR "cpack: needs ${missing} (scripts/setup package installs them)")
  endif()
endif()
