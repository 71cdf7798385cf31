# Where an installed Tessavor's files go, and the packages made of them:
# the freedesktop layout under any prefix and a .deb on Linux, the exe with
# a short text of its own in a zip on Windows. Only the program and its desktop files are
# installed; tests, benchmarks and tools never are.
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

set(CPACK_PACKAGE_NAME tessavor)
set(CPACK_PACKAGE_VENDOR "The Tessavor developers")
set(CPACK_PACKAGE_CONTACT "Tessavor developers <dev@tessavor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "spinning cube mirrored in a translucent floor")
set(CPACK_PACKAGE_DESCRIPTION "Tessavor shows how a planar mirror is drawn with fixed-function OpenGL: a
pale blue cube hangs over a translucent red-and-yellow checkerboard floor,
and its mirror image, made with the stencil buffer, a user clip plane and
blending, is seen through the floor. The scene spins; drags turn and move
it and the arrow keys move the cube.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The icon and version information are resources of the exe; the window
  # class still names no icon of its own.
  enable_language(RC)
  set(TESSAVOR_ICO ${packaging}/icons/tessavor.ico)
  set(version_words ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
  foreach(part PATCH TWEAK)
    if(PROJECT_VERSION_${part} STREQUAL "")
      list(APPEND version_words 0)
    else()
      list(APPEND version_words ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  string(REPLACE ";" "," TESSAVOR_VERSION_WORDS "${version_words}")
  configure_file(${packaging}/windows/tessavor.rc.in tessavor.rc @ONLY)
  target_sources(tessavor PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/tessavor.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/tessavor.rc APPEND PROPERTY OBJECT_DEPENDS ${TESSAVOR_ICO})

  install(TARGETS tessavor RUNTIME DESTINATION .)
  # Windows keeps text with CRLF line ends; Notepad before 2018 shows no other.
  configure_file(${packaging}/windows/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  include(CPack)
  return()
endif()

include(GNUInstallDirs)
# The folders an install makes are those of any system folder, whatever
# the umask of who installs or packages (lintian's non-standard-dir-perm).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
install(TARGETS tessavor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/tessavor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/tessavor.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${packaging}/icons/${size}.png RENAME tessavor.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page and the changelog are installed compressed, without name or
# time in the gzip header, so the same text gives the same bytes.
foreach(doc tessavor.6 changelog)
  configure_file(${packaging}/${doc}.in ${doc} @ONLY)
  add_custom_command(OUTPUT ${doc}.gz
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${doc} ${doc}.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${doc} VERBATIM)
endforeach()
add_custom_target(tessavor_docs ALL DEPENDS tessavor.6.gz changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tessavor.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessavor)

# A real install keeps the list of what it wrote for cmake -P uninstall.cmake.
# cpack installs through the same rules into a staging folder (DESTDIR) and
# rewrites CMake's own install_manifest.txt with the package's paths, so
# that list could name the files of an installed .deb.
install(CODE "set(tessavor_installed \"${CMAKE_CURRENT_BINARY_DIR}/installed-files.txt\")")
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    list(JOIN CMAKE_INSTALL_MANIFEST_FILES "\n" files)
    file(WRITE "${tessavor_installed}" "${files}\n")
  endif()
]])
configure_file(${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake.in uninstall.cmake @ONLY)

# The package's dependencies are those of the binary, read by dpkg-shlibdeps,
# after the GL loaders SDL opens at run time, which no binary links: GLX's
# on X, EGL's on Wayland. What draws through them is recommended, not
# required: Mesa's GLX and EGL libraries and its drivers, llvmpipe among
# them, where another vendor's libraries may draw instead.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libglx-mesa0, libegl-mesa0, libgl1-mesa-dri")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_tools.cmake)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
include(CPack)
