# SPDX-License-Identifier: MIT
# Cross-builds the Windows program on Debian with mingw-w64 (the posix
# thread variant, which GoogleTest needs). Test programs run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GLSHAPES_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLSHAPES_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLSHAPES_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${GLSHAPES_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GLSHAPES_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(GLSHAPES_WINE NAMES wine wine64)
if(GLSHAPES_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GLSHAPES_WINE})
endif()
