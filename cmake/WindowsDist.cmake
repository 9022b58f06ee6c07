# Puts the Windows program together (cmake -P, called by the windows_dist target):
#   DIST/Kotopal/             the portable folder: Kotopal.exe, the DLLs and Qt plugins it loads
#                             (found by reading their imports, nothing more), Data/, the wording
#                             list, Qt's Japanese translation, qt.conf and the read-me;
#   DIST/Kotopal-portable.zip that folder, names in UTF-8 (flagged, so Explorer shows them);
#   DIST/Kotopal-setup.exe    the installer (when makensis is there).
cmake_minimum_required(VERSION 3.25)

set(folder ${DIST}/Kotopal)
file(REMOVE_RECURSE ${folder} ${DIST}/Kotopal-portable.zip ${DIST}/Kotopal-setup.exe)
file(MAKE_DIRECTORY ${folder})
file(COPY ${PROGRAM} DESTINATION ${folder})

# The Qt plugins the program loads: the Windows platform, the native style, SVG pictures and
# icons. (Printing is built into Qt6PrintSupport on Windows.)
set(plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qsvg.dll
    iconengines/qsvgicon.dll)
set(plugin_files)
foreach(p ${plugins})
  get_filename_component(sub ${p} DIRECTORY)
  file(COPY ${QT_PLUGINS}/${p} DESTINATION ${folder}/${sub})
  list(APPEND plugin_files ${folder}/${p})
endforeach()

# Every DLL the program and those plugins import, found in the toolchain's folders (by a name
# that may differ in case, as Windows' names may); what is not found there is Windows' own
# (kernel32, user32, ...). CMake's own resolver lowercases the names, which a Linux file
# system does not find.
set(dll_files)
foreach(dir ${DLL_DIRS})
  file(GLOB found ${dir}/*.dll)
  list(APPEND dll_files ${found})
endforeach()
set(pending ${folder}/Kotopal.exe ${plugin_files})
set(seen)
set(dlls)
set(system_dlls)
while(pending)
  list(POP_FRONT pending module)
  execute_process(COMMAND ${OBJDUMP} -p ${module} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${module}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  foreach(line ${imports})
    string(REGEX REPLACE "DLL Name: " "" name "${line}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" key)
    if(key IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${key})
    set(hit)
    foreach(candidate ${dll_files})
      get_filename_component(candidate_name ${candidate} NAME)
      string(TOLOWER "${candidate_name}" candidate_key)
      if(candidate_key STREQUAL key)
        set(hit ${candidate})
        break()
      endif()
    endforeach()
    if(hit)
      list(APPEND dlls ${hit})
      list(APPEND pending ${hit})
    else()
      list(APPEND system_dlls ${name})
    endif()
  endforeach()
endwhile()
foreach(dll ${dlls})
  file(COPY ${dll} DESTINATION ${folder})
  # The toolchain's libraries keep their symbols; the copies shipped need none.
  get_filename_component(dll_name ${dll} NAME)
  if(STRIP)
    execute_process(COMMAND ${STRIP} --strip-unneeded ${folder}/${dll_name})
  endif()
endforeach()
list(LENGTH dlls dll_count)
list(SORT system_dlls CASE INSENSITIVE)
message(STATUS "Kotopal/: ${dll_count} DLLs beside the program; from Windows: ${system_dlls}")

# Plugins and translations are looked for beside the program, never where the toolchain was.
file(WRITE ${folder}/qt.conf "[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n")
file(COPY ${QTBASE_JA} DESTINATION ${folder}/translations)

file(COPY ${SOURCE_DIR}/data/Data DESTINATION ${folder})
# The files the build puts beside the program, as it puts them.
file(GLOB beside_program ${SOURCE_DIR}/data/*.txt)
file(COPY ${beside_program} DESTINATION ${folder})

# The read-me: UTF-8 with a byte-order mark and CR LF, as Notepad on every Windows opens it.
set(readme_name "はじめにお読みください.txt")
file(READ ${SOURCE_DIR}/packaging/windows/${readme_name} readme)
string(REPLACE "@VERSION@" "${VERSION}" readme "${readme}")
string(REPLACE "\r\n" "\n" readme "${readme}")
string(REPLACE "\n" "\r\n" readme "${readme}")
string(ASCII 239 187 191 bom)
file(WRITE ${folder}/${readme_name} "${bom}${readme}")

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf Kotopal-portable.zip --format=zip Kotopal
                WORKING_DIRECTORY ${DIST} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Kotopal-portable.zip could not be made")
endif()

if(MAKENSIS)
  # The installer's file list is the portable folder's, so the uninstaller removes exactly what
  # was installed and nothing the teacher put there.
  file(GLOB_RECURSE files RELATIVE ${folder} ${folder}/*)
  list(SORT files)
  set(install_list "")
  set(uninstall_list "")
  set(dirs "")
  foreach(f ${files})
    get_filename_component(d ${f} DIRECTORY)
    string(REPLACE "/" "\\" wf "${f}")
    string(REPLACE "/" "\\" wd "${d}")
    # /oname= is taken relative to the output folder: the full path, so that a file of a
    # subfolder (platforms\qwindows.dll) is not looked for in platforms\platforms\.
    string(APPEND install_list "SetOutPath \"$INSTDIR\\${wd}\"\nFile \"/oname=$INSTDIR\\${wf}\" \"${folder}/${f}\"\n")
    string(APPEND uninstall_list "Delete \"$INSTDIR\\${wf}\"\n")
    while(d AND NOT d IN_LIST dirs)
      list(APPEND dirs ${d})
      get_filename_component(d ${d} DIRECTORY)
    endwhile()
  endforeach()
  # Folders deepest first; RMDir without /r leaves a folder that still holds anything.
  list(SORT dirs ORDER DESCENDING)
  foreach(d ${dirs})
    string(REPLACE "/" "\\" wd "${d}")
    string(APPEND uninstall_list "RMDir \"$INSTDIR\\${wd}\"\n")
  endforeach()
  file(WRITE ${DIST}/install-files.nsh "${install_list}")
  file(WRITE ${DIST}/uninstall-files.nsh "${uninstall_list}")
  execute_process(
    COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${VERSION} -DDIST=${DIST}
            -DICON=${SOURCE_DIR}/packaging/windows/kotopal.ico
            ${SOURCE_DIR}/packaging/windows/kotopal.nsi
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Kotopal-setup.exe could not be made (makensis ${rc})")
  endif()
else()
  message(WARNING "makensis not found: no installer made (Debian package nsis)")
endif()
