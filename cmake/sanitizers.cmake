# AddressSanitizer and UndefinedBehaviorSanitizer for everything built here,
# the program and the tests alike. Every report is fatal, so a test that
# trips one fails instead of printing and going on.
set(TESSAVOR_SANITIZER_FLAGS
    -fsanitize=address,undefined,float-divide-by-zero,float-cast-overflow
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
add_compile_options(${TESSAVOR_SANITIZER_FLAGS})
add_link_options(${TESSAVOR_SANITIZER_FLAGS})

add_library(tessavor_sanitizer_keep_loaded OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_keep_loaded.cpp)
link_libraries(tessavor_sanitizer_keep_loaded)
