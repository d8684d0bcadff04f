# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Programs are linked statically (no MinGW DLLs to ship) and run under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR, so CTest runs the cross-built tests on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QARN_MINGW_PREFIX x86_64-w64-mingw32)

# The posix thread model: std::thread and std::mutex, which GoogleTest uses, need it.
find_program(CMAKE_C_COMPILER NAMES ${QARN_MINGW_PREFIX}-gcc-posix ${QARN_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${QARN_MINGW_PREFIX}-g++-posix ${QARN_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QARN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QARN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(QARN_WINE NAMES wine wine64)
if(QARN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QARN_WINE})
endif()
