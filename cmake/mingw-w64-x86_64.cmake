# Cross-builds the Win32 program for 64-bit Windows with MinGW-w64 against its
# own Win32 headers and import libraries:
#   cmake -S . -B build/mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)

# The win32 thread model needs no libwinpthread DLL; the posix one does.
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_triple}-g++-win32 ${mingw_triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_triple}-windres)
find_program(CMAKE_AR NAMES ${mingw_triple}-ar)
find_program(CMAKE_RANLIB NAMES ${mingw_triple}-ranlib)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the GCC and C++ run-times in, so tessavor.exe runs with nothing but
# the system's own DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
