# SPDX-License-Identifier: MIT
# Installing, and the Debian package (cpack -G DEB, or the `package` target).
# Included from the top-level CMakeLists.txt after the programs.

install(TARGETS RunKelvo runkelvo-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The printing module, where the player looks for it (RUNKELVO_PRINT_DIR).
install(TARGETS runkelvo-print LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/runkelvo)

# The desktop entry, the crossword file types it opens and the AppStream
# description. The icons are installed by src/assets, which draws them.
set(RUNKELVO_APP_ID org.runkelvo.RunKelvo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${RUNKELVO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/runkelvo-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME runkelvo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${RUNKELVO_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${RUNKELVO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${RUNKELVO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages, with the version filled in and compressed as distributions
# ship them (gzip -n: no name or time stamp, so the bytes are reproducible).
find_program(GZIP_PROGRAM gzip)
if(NOT GZIP_PROGRAM)
    message(FATAL_ERROR "gzip is needed to compress the manual pages")
endif()
set(man_pages)
foreach(page RunKelvo.6 runkelvo-pack.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.in ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.gz
        COMMAND ${GZIP_PROGRAM} -9nf -k ${page}
        DEPENDS ${PROJECT_BINARY_DIR}/man/${page}
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/man
        VERBATIM)
    list(APPEND man_pages ${PROJECT_BINARY_DIR}/man/${page}.gz)
    string(REGEX REPLACE ".*\\." "" section ${page})
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(runkelvo-man ALL DEPENDS ${man_pages})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/puzzles/ DESTINATION ${CMAKE_INSTALL_DATADIR}/runkelvo/puzzles
        FILES_MATCHING PATTERN "*.txt")
# The licence and the release notes, where Debian keeps them.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/runkelvo RENAME copyright)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nf -k changelog
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/packaging
    VERBATIM)
add_custom_target(runkelvo-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/runkelvo)

# The Debian package: runkelvo_<version>_<arch>.deb, its dependencies taken
# from the programs' libraries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME runkelvo)
set(CPACK_PACKAGE_VENDOR "The RunKelvo developers")
set(CPACK_PACKAGE_CONTACT "The RunKelvo developers <developers@runkelvo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "crossword player for .puz, .ipuz, .jpz and .xd files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "RunKelvo plays crosswords: open a .puz, .ipuz, .jpz or .xd file and it
shows the grid, the across and down clue lists and a clue bar, and keeps the
letters you type between runs. runkelvo-pack turns a crossword into a single
program file that plays its puzzle wherever it is started.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Section games would want the programs in /usr/games, away from the PATH of
# other distributions' plain installs and from each other.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
