# The passes' rule, as the tools read it, made into rows of C strings for
# passes.cpp: pass, starting call and argument, ending call and argument.
set(pass_ends ${PROJECT_SOURCE_DIR}/tools/passes/pass_ends)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pass_ends})
file(STRINGS ${pass_ends} lines REGEX "^[a-z]")
set(rows "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[ \t]+" "\", \"" quoted "${line}")
  string(APPEND rows "    {\"${quoted}\"},\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pass_ends.inc CONTENT "${rows}")
