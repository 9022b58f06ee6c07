# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads) against the
# unpacked toolchain (Qt, ICU, minizip, libxlsxwriter): scripts/build-windows.sh passes it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
if(NOT KOTOPAL_WIN64_ROOT)
  set(KOTOPAL_WIN64_ROOT /opt/win64)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KOTOPAL_WIN64_ROOT}/qt6
    ${KOTOPAL_WIN64_ROOT}/icu ${KOTOPAL_WIN64_ROOT}/deps)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
