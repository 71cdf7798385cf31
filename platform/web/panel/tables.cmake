# The tables of tools/passes that the panel shares with the tools, made into
# rows of C strings when the page is built: where the frame's parts start for
# passes.cpp (part, "at" or "after", call, argument) and the steps
# a "without it" switch leaves out for switches.cpp (the table's fields in
# its order, but for the last two, the step's name and what goes wrong
# without it, which the page reads from its words: the program holds none
# of that prose). A fourth argument keeps only that many fields of each row.
function(table_rows table separator output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} lines REGEX "^[a-z]")
  set(rows "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    # No field holds a ";", which would part it as a CMake list does.
    string(REGEX REPLACE "${separator}" ";" fields "${line}")
    if(ARGC GREATER 3)
      list(SUBLIST fields 0 ${ARGV3} fields)
    endif()
    list(JOIN fields "\", \"" quoted)
    string(APPEND rows "    {\"${quoted}\"},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "${rows}")
endfunction()
table_rows(${PROJECT_SOURCE_DIR}/tools/passes/pass_starts "[ \t]+" ${CMAKE_CURRENT_BINARY_DIR}/pass_starts.inc)
table_rows(${PROJECT_SOURCE_DIR}/tools/passes/without "[ \t]*\\|[ \t]*" ${CMAKE_CURRENT_BINARY_DIR}/without.inc 6)
