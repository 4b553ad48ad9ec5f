# Shared part of the MinGW-w64 toolchain files; TORVALE_TRIPLE names the target.
set(CMAKE_C_COMPILER ${TORVALE_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORVALE_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TORVALE_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TORVALE_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The programs must start under Wine without the MinGW runtime DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Test programs run under Wine in a virtual desktop; ./torvale sets up the prefix, the
# display and the desktop.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
