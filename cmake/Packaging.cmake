# Desktop integration and packaging: the icon theme's PNG sizes, the manual page, the package
# documents, an uninstall target and the Debian package (cpack -G DEB).
#
# Included before the project's install() rules, because the first rule here notes which
# folders an install is about to create, so that `uninstall` removes those and no others.

include(GNUInstallDirs)

set(KOTOPAL_ICON_SIZES 16 22 24 32 48 64 128 256)

# --- Folders an install creates --------------------------------------------------------------
# Every folder the install rules write into, relative to the prefix, with its parents.
set(kotopal_install_dirs
    ${CMAKE_INSTALL_BINDIR}
    ${CMAKE_INSTALL_DATADIR}/kotopal/Data
    ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    ${CMAKE_INSTALL_DATADIR}/doc/kotopal
    ${CMAKE_INSTALL_MANDIR}/man1)
foreach(size IN LISTS KOTOPAL_ICON_SIZES)
  list(APPEND kotopal_install_dirs ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
file(GLOB_RECURSE kotopal_library_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/data/Data
     CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/Data/*)
foreach(entry IN LISTS kotopal_library_dirs)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/data/Data/${entry})
    list(APPEND kotopal_install_dirs ${CMAKE_INSTALL_DATADIR}/kotopal/Data/${entry})
  endif()
endforeach()
set(kotopal_all_dirs)
foreach(dir IN LISTS kotopal_install_dirs)
  while(NOT dir STREQUAL "" AND NOT dir STREQUAL ".")
    list(APPEND kotopal_all_dirs ${dir})
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES kotopal_all_dirs)

# The record lies beside install_manifest.txt: one absolute folder a line. A folder stays
# in it across installs until `uninstall` removes it. A staged install (DESTDIR, as cpack
# makes) is not recorded: nothing uninstalls a staging folder but its removal.
set(KOTOPAL_FOLDER_RECORD ${CMAKE_BINARY_DIR}/install_folders.txt)
set(kotopal_all_dirs_quoted)
foreach(dir IN LISTS kotopal_all_dirs)
  string(APPEND kotopal_all_dirs_quoted " \"${dir}\"")
endforeach()
install(CODE "
 if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
  set(record \"${KOTOPAL_FOLDER_RECORD}\")
  set(made)
  if(EXISTS \"\${record}\")
    file(STRINGS \"\${record}\" made ENCODING UTF-8)
  endif()
  foreach(dir IN ITEMS ${kotopal_all_dirs_quoted})
    set(full \"\${CMAKE_INSTALL_PREFIX}/\${dir}\")
    if(NOT IS_DIRECTORY \"\${full}\")
      list(APPEND made \"\${full}\")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES made)
  list(JOIN made \"\\n\" lines)
  file(WRITE \"\${record}\" \"\${lines}\\n\")
 endif()
")

# --- Stripping ------------------------------------------------------------------------------
# `cmake --install --strip` and cpack (CPACK_STRIP_FILES) strip only what install(TARGETS)
# puts in place; the program is installed as a program under another name, so
# it is stripped here, after every other rule (a deferred rule comes last).
cmake_language(DEFER CALL install CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program \"${CMAKE_INSTALL_BINDIR}/kotopal\")
      set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                              --remove-section=.note \"\${path}\" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"Could not strip \${path}\")
      endif()
    endforeach()
  endif()
")

# --- Uninstall -------------------------------------------------------------------------------
configure_file(${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake.in ${CMAKE_BINARY_DIR}/cmake_uninstall.cmake
               @ONLY)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/cmake_uninstall.cmake
  COMMENT "Removing the installed files and the folders the install created"
  VERBATIM)

# --- Icons -----------------------------------------------------------------------------------
# The icon theme's fixed sizes, drawn from the SVG at build time.
add_executable(kotopal-render-icon assets/desktop/render_icon.cpp)
target_link_libraries(kotopal-render-icon PRIVATE kotopal_config Qt6::Gui Qt6::Svg)
set(kotopal_icon_pngs)
foreach(size IN LISTS KOTOPAL_ICON_SIZES)
  list(APPEND kotopal_icon_pngs ${CMAKE_BINARY_DIR}/icons/${size}x${size}/kotopal.png)
endforeach()
add_custom_command(OUTPUT ${kotopal_icon_pngs}
  COMMAND kotopal-render-icon ${CMAKE_SOURCE_DIR}/assets/icon.svg ${CMAKE_BINARY_DIR}/icons
          ${KOTOPAL_ICON_SIZES}
  DEPENDS kotopal-render-icon ${CMAKE_SOURCE_DIR}/assets/icon.svg
  COMMENT "Drawing the icon at ${KOTOPAL_ICON_SIZES} pixels"
  VERBATIM)
add_custom_target(kotopal_icons ALL DEPENDS ${kotopal_icon_pngs})
foreach(size IN LISTS KOTOPAL_ICON_SIZES)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/kotopal.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# --- Manual page and package documents -------------------------------------------------------
find_program(KOTOPAL_GZIP gzip REQUIRED)
# A reproducible date: SOURCE_DATE_EPOCH when the build gives one.
string(TIMESTAMP KOTOPAL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/assets/desktop/changelog.Debian.in
               ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/kotopal.1.gz ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${KOTOPAL_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/assets/desktop/kotopal.1
          > ${CMAKE_BINARY_DIR}/doc/kotopal.1.gz
  COMMAND ${KOTOPAL_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/doc/changelog
          > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/desktop/kotopal.1 ${CMAKE_BINARY_DIR}/doc/changelog
  VERBATIM)
add_custom_target(kotopal_docs ALL
  DEPENDS ${CMAKE_BINARY_DIR}/doc/kotopal.1.gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/kotopal.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES assets/desktop/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kotopal)

# --- The Debian package ----------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kotopal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kotopal developers")
set(CPACK_PACKAGE_CONTACT "Kotopal developers <support@kotopal.example.jp>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "report card remark assistant for Japanese teachers")
set(CPACK_PACKAGE_DESCRIPTION
    "Kotopal helps Japanese elementary-school teachers write the remarks of their\n\
pupils' report cards. Example sentences are found by subject and viewpoint or\n\
by grade band and item, dragged into a composition box, edited, and copied to\n\
every checked pupil of a class at once. The class is saved as plain-text\n\
files and shown in a built-in text editor that reads and writes the Japanese\n\
encodings. The program and its example library are in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kotopal.example.jp/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its window-system plugin at run time, so no library dependency names it.
# MeCab's library comes through dpkg-shlibdeps; the dictionary it reads the teacher's texts with
# is named here (the IPA dictionary's fields are the ones the program reads).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, mecab-ipadic-utf8")
# libxlsxwriter is opened when the first workbook is written, not linked, so dpkg-shlibdeps does
# not see it: the package that holds it is named here.
if(KOTOPAL_XLSXWRITER_SONAME)
  get_filename_component(xlsxwriter_dir ${KOTOPAL_XLSXWRITER_FILE} DIRECTORY)
  execute_process(COMMAND dpkg-query -S ${xlsxwriter_dir}/${KOTOPAL_XLSXWRITER_SONAME}
                  OUTPUT_VARIABLE xlsxwriter_owner RESULT_VARIABLE xlsxwriter_owner_rc
                  ERROR_QUIET)
  if(xlsxwriter_owner_rc EQUAL 0 AND xlsxwriter_owner MATCHES "^([^:,]+)")
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
  else()
    message(WARNING "no package found for ${KOTOPAL_XLSXWRITER_SONAME}: the Debian package will "
                    "not name it")
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-mozc, fcitx5-frontend-qt6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Only the program's own files: the test and benchmark programs are never installed.
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/;/\\\\.git/")
include(CPack)
