# Cross build of the Windows client with Debian's mingw-w64 (posix threads, so that
# std::thread and friends work).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MOORHAVEN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MOORHAVEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MOORHAVEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MOORHAVEN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MOORHAVEN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static: the executable then imports only system DLLs (no libwinpthread-1.dll,
# libgcc_s or libstdc++ to ship beside it).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test executables of the cross build run under Wine.
find_program(MOORHAVEN_WINE wine)
if(MOORHAVEN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MOORHAVEN_WINE})
endif()

# Release builds ship without the symbol table.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")
