# Cross-builds the Qt-free core, tarvexctl and their tests for 64-bit Windows with mingw-w64 on
# Linux; the programs and tests run under Wine. scripts/test-windows.sh uses it:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_tarvex_triple x86_64-w64-mingw32)
# The -posix compilers: their C++ runtime has std::thread and std::mutex on winpthreads.
set(CMAKE_C_COMPILER ${_tarvex_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_tarvex_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_tarvex_triple}-windres)

# The runtime linked in, so that every .exe runs without DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Headers and libraries of the target only: the host's /usr/include never reaches the cross
# compiler. Packages come from the mingw sysroot and from the folders named in
# TARVEX_WINDOWS_DEPS (scripts/test-windows.sh puts GoogleTest, CLI11 and nlohmann-json there).
set(CMAKE_FIND_ROOT_PATH /usr/${_tarvex_triple} ${TARVEX_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The build's tools, the test discovery and CTest run the programs through Wine, in a prefix of
# the build folder's own (never the user's ~/.wine).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
