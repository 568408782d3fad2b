# Installing the documentation beside the programs, and the Debian package.
#
# The programs' own rules (telidx, telconf and the names TELIDX, TELCONF in
# bin/) live with their sources in src/telidx and src/telconf. Here: the manual
# pages, compressed as man(1) expects them, in share/man/man1; the README and
# its screenshot in share/doc/telidx; and the CPack settings for
# `cpack -G DEB`, which scripts/package.sh runs.
include(GNUInstallDirs)

find_program(TELIDX_GZIP gzip REQUIRED)
set(TELIDX_MAN_PAGES telidx.1 telconf.1)
set(telidx_compressed_man_pages "")
foreach(page IN LISTS TELIDX_MAN_PAGES)
  set(source ${PROJECT_SOURCE_DIR}/man/${page})
  set(copy ${PROJECT_BINARY_DIR}/man/${page})
  set(compressed ${copy}.gz)
  # gzip replaces the copy by copy.gz; -n leaves the name and time out of
  # the archive, so the same page always gives the same bytes.
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${TELIDX_GZIP} -9 -n -f ${copy}
    DEPENDS ${source}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND telidx_compressed_man_pages ${compressed})
endforeach()
add_custom_target(telidx_man_pages ALL DEPENDS ${telidx_compressed_man_pages})

install(FILES ${telidx_compressed_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# CMAKE_INSTALL_DOCDIR is share/doc/telidx, after the project's name.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/main-menu.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# --- The Debian package --------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telidx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TELIDX developers")
set(CPACK_PACKAGE_CONTACT "TELIDX developers <telidx@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal telephone directory for the text screen")
# The summary is the first line of the package's description; CPack indents
# these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "TELIDX keeps a phone book of up to 100 entries on full-screen colour menus
of 80 x 25 characters: enter, view, change, delete, sort, search and print
entries, save and load phone books with an optional password, give the
function keys F1 to F10 texts that type themselves, and dial an entry's
number through a modem. TELCONF writes the modem settings, PHONE.CFG, that
TELIDX needs in its working directory.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# telidx_2.0_amd64.deb: name, version and the machine's architecture.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})

# The runtime libraries: read off the programs by dpkg-shlibdeps where it is
# installed (dpkg-dev), else the four that the programs are built against
# when they load them (TELIDX_STATIC_LIBRARIES off, as the package preset
# builds them), named as Debian names them (libc and libstdc++ are always
# there).
find_program(TELIDX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TELIDX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(NOT TELIDX_STATIC_LIBRARIES)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtinfo6, libsodium23, libunistring2, libuchardet0")
endif()
# The terminal descriptions beyond the few of ncurses-base: without them a
# terminal such as xterm-16color, alacritty or putty is unknown to the programs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ncurses-term)

include(CPack)
