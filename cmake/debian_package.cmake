# The Debian package: vornelix_VERSION_ARCH.deb, made by `cpack` in a build
# directory (tools/package does it all). It holds what `cmake --install` puts
# under /usr: the program, its manual page, and in /usr/share/doc/vornelix the
# copyright file (machine-readable format) and the changelog in Debian's form,
# gzipped as Debian keeps it. The version is native (no Debian revision), so
# the changelog is changelog.gz.

find_program(GZIP_PROGRAM gzip REQUIRED)
set(debian_changelog ${PROJECT_BINARY_DIR}/debian/changelog.gz)
add_custom_command(
  OUTPUT ${debian_changelog}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
          ${PROJECT_BINARY_DIR}/debian/changelog
  COMMAND ${GZIP_PROGRAM} -9nf ${PROJECT_BINARY_DIR}/debian/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${debian_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${debian_changelog}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornelix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vornelix maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "report of the chunks of an AVI (RIFF) file")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "Vornelix maintainers <maintainers@users.noreply.c-seed-39fa37ff.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis line is the summary above; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vornelix reads one AVI video file and writes a plain-text report of its
chunks in file order: every chunk's id and length, the type of every LIST,
and field by field the main AVI header, the stream headers and formats,
palette changes and the index entries. It validates nothing, never writes
the file it reads, and is meant to be redirected: vornelix clip.avi > clip.hdr")

# Dependencies from the libraries the program links (libc6, libstdc++6,
# libgcc-s1), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
