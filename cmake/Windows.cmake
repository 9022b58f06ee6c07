# The Windows build (cross-compiled with MinGW-w64 and the toolchain in /opt/win64, run under
# Wine here). Included from the top-level CMakeLists.txt before any target is made, so that the
# settings below reach every target; kotopal_windows_package() is called once the program exists.

# Wide-character Win32 calls, the Windows 10 API, no min/max macros from <windows.h>.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00
                        WINVER=0x0A00)

# -O2: GCC 12's -O3 inlines QStringBuilder far enough to warn about writes it cannot prove
# in bounds (stringop-overflow), which -Werror turns into errors.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)

# Where the DLLs the programs load are found: Qt, ICU, minizip/libxlsxwriter/zlib, the MinGW
# runtime. The deployment below copies them; the test runner puts them on Wine's PATH.
set(KOTOPAL_WIN64_ROOT "/opt/win64" CACHE PATH "The unpacked Windows toolchain")
find_program(KOTOPAL_MINGW_GCC NAMES x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-gcc)
execute_process(COMMAND ${KOTOPAL_MINGW_GCC} -print-libgcc-file-name
                OUTPUT_VARIABLE kotopal_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(kotopal_gcc_runtime_dir "${kotopal_libgcc}" DIRECTORY)
set(KOTOPAL_DLL_DIRS
    ${KOTOPAL_WIN64_ROOT}/qt6/bin ${KOTOPAL_WIN64_ROOT}/icu/bin ${KOTOPAL_WIN64_ROOT}/deps/bin
    ${kotopal_gcc_runtime_dir} /usr/x86_64-w64-mingw32/lib)

# Tests and benchmarks run through Wine (ctest prefixes every test command with the emulator),
# in a prefix of this build's own, one wineserver for the whole run (scripts/build-windows.sh
# starts it), the DLL folders on the program's PATH.
find_program(KOTOPAL_WINE NAMES wine)
set(KOTOPAL_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix the tests run in")
set(kotopal_winepath "")
foreach(dir ${KOTOPAL_DLL_DIRS})
  string(APPEND kotopal_winepath "Z:${dir};")
endforeach()
string(REPLACE "/" "\\" kotopal_winepath "${kotopal_winepath}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
               WORLD_READ WORLD_EXECUTE @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)

# The portable folder and the installer (build-win64/dist/), made by `cmake --build . --target
# windows_dist` once the program is built.
function(kotopal_windows_package)
  # A window program: no console opens beside it when the teacher double-clicks it.
  set_target_properties(kotopal PROPERTIES WIN32_EXECUTABLE ON)
  target_sources(kotopal PRIVATE ${CMAKE_SOURCE_DIR}/packaging/windows/kotopal.rc)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/packaging/windows/kotopal.rc APPEND PROPERTY
               OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/windows/kotopal.ico)

  find_program(KOTOPAL_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)
  find_program(KOTOPAL_STRIP NAMES x86_64-w64-mingw32-strip)
  find_program(KOTOPAL_MAKENSIS NAMES makensis)
  find_file(KOTOPAL_QTBASE_JA qtbase_ja.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  set(dist ${CMAKE_BINARY_DIR}/dist)
  add_custom_target(windows_dist
    COMMAND ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:kotopal>
      -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
      -DDIST=${dist}
      "-DDLL_DIRS=${KOTOPAL_DLL_DIRS}"
      -DQT_PLUGINS=${KOTOPAL_WIN64_ROOT}/qt6/plugins
      -DQTBASE_JA=${KOTOPAL_QTBASE_JA}
      -DOBJDUMP=${KOTOPAL_OBJDUMP}
      -DSTRIP=${KOTOPAL_STRIP}
      -DMAKENSIS=${KOTOPAL_MAKENSIS}
      -DVERSION=${PROJECT_VERSION}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WindowsDist.cmake
    DEPENDS kotopal
    COMMENT "Kotopal-portable.zip and Kotopal-setup.exe"
    VERBATIM)
endfunction()
