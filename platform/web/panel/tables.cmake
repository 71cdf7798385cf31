# The tables of tools/passes that the panel shares with the tools, made into
# rows of C strings when the page is built: the passes' rule for passes.cpp
# (pass, starting call and argument, ending call and argument) and the steps
# a "without it" switch leaves out for switches.cpp (the table's fields in
# its order).
function(table_rows table separator output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} lines REGEX "^[a-z]")
  set(rows "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REGEX REPLACE "${separator}" "\", \"" quoted "${line}")
    string(APPEND rows "    {\"${quoted}\"},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "${rows}")
endfunction()
table_rows(${PROJECT_SOURCE_DIR}/tools/passes/pass_ends "[ \t]+" ${CMAKE_CURRENT_BINARY_DIR}/pass_ends.inc)
table_rows(${PROJECT_SOURCE_DIR}/tools/passes/without "[ \t]*\\|[ \t]*" ${CMAKE_CURRENT_BINARY_DIR}/without.inc)
