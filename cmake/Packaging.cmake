# Installation and the Debian package (cpack -G DEB, or ./nym.sh package):
# the programs, their man pages made from their --help at build time, bash
# completion for nymctl, the udev rule for USB serial adapters, and for the
# speaker service its systemd user unit. The application's own rules (the
# program, its desktop entry and icons) live beside it in app/ and resources/.
include(GNUInstallDirs)

set(NYM_PACKAGED_TOOLS nymctl nym-sim)
if(TARGET nymd)
  list(APPEND NYM_PACKAGED_TOOLS nymd)
endif()
install(TARGETS ${NYM_PACKAGED_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages from each program's --help and --version (help2man).
set(NYM_MAN_NAME_nymctl "command-line control of a NYM speaker network")
set(NYM_MAN_NAME_nym-sim "simulated NYM speaker network on a pseudo-terminal")
set(NYM_MAN_NAME_nymd "NYM speaker service shared by the application and the tools")
find_program(NYM_HELP2MAN help2man)
if(NYM_HELP2MAN)
  set(pages)
  foreach(tool IN LISTS NYM_PACKAGED_TOOLS)
    set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${tool}.1)
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              ${NYM_HELP2MAN} --no-info --name=${NYM_MAN_NAME_${tool}}
              --output=${page} $<TARGET_FILE:${tool}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${tool}
      COMMENT "Writing the man page of ${tool}"
      VERBATIM)
    list(APPEND pages ${page}.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no man pages")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/nymctl.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME nymctl)
# udev and systemd look under the prefix's lib/, not the multiarch library folder.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/70-nym-control.rules DESTINATION lib/udev/rules.d)
if(TARGET nymd)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/nymd@.service DESTINATION lib/systemd/user)
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nym-control)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Morvane")
set(CPACK_PACKAGE_CONTACT "NYM Control developers <nym-control@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control of a network of NYM studio loudspeakers over a serial port")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "NYM Control, the desktop application, nymctl, the command-line tool, and nym-sim, a simulated speaker "
       "network for trying them without hardware. A udev rule gives the user at the seat access to USB serial "
       "adapters.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)

# tests/package/package_test.sh builds the package from the optimised tree,
# unpacks it into a scratch root and runs the programs from there; ./nym.sh
# test runs it after building that tree.
