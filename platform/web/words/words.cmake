# The panel's English words, the keys under "frame." of en.txt, made into
# WORD(id, "text") rows for words.h and english_words.cpp: the id is the
# key with its dots and dashes as underscores (frame.paints-colour is
# frame_paints_colour), and \n stays the C escape it is.
function(word_rows table output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  # The table read whole and made a list of its lines: a text's own
  # semicolons and brackets, which a CMake list would take as its own, are
  # held as control characters until each text is written out.
  file(READ ${table} content)
  string(ASCII 1 semicolon)
  string(ASCII 2 opening)
  string(ASCII 3 closing)
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REPLACE "[" "${opening}" content "${content}")
  string(REPLACE "]" "${closing}" content "${content}")
  string(REPLACE "\n" ";" all "${content}")
  set(lines "")
  foreach(line IN LISTS all)
    if(line MATCHES "^frame\\.[a-z0-9.-]+[ \t]")
      list(APPEND lines "${line}")
    endif()
  endforeach()
  list(SORT lines)
  set(rows "")
  foreach(line IN LISTS lines)
    # The key, then its text after the spaces (REGEX REPLACE would take
    # every leading word, as "^" holds again after each match).
    string(REGEX MATCH "^[a-z0-9.-]+[ \t]+" head "${line}")
    string(STRIP "${head}" key)
    string(LENGTH "${head}" at)
    string(SUBSTRING "${line}" ${at} -1 text)
    string(REGEX REPLACE "[.-]" "_" id "${key}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "${semicolon}" ";" text "${text}")
    string(REPLACE "${opening}" "[" text "${text}")
    string(REPLACE "${closing}" "]" text "${text}")
    string(APPEND rows "WORD(${id}, \"${text}\")\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "${rows}")
endfunction()
word_rows(${CMAKE_CURRENT_LIST_DIR}/en.txt ${CMAKE_CURRENT_BINARY_DIR}/words.inc)
