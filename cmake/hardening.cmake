# The usual hardening of a Linux executable: stack canaries, checked libc
# calls where the size is known at compile time, a position-independent
# executable and a read-only relocation table bound at start-up.
# _FORTIFY_SOURCE needs optimisation and fights the sanitizers' own
# interceptors, so it is left out of Debug and sanitizer builds; it is
# undefined first because some compilers predefine another level.
add_compile_options(-fstack-protector-strong)
if(NOT TESSAVOR_SANITIZE)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
# -fPIE and -pie for executables, -fPIC for libraries.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
add_link_options(LINKER:-z,relro LINKER:-z,now)
