# The manual page vornelix(1), installed in the man section 1 directory.
# Debian packages carry their manual pages compressed with gzip -9n (no name or
# time stamp, so the same page gives the same bytes); tools/package asks for it.
option(VORNELIX_COMPRESS_MANUAL "Install the manual page compressed with gzip -9n" OFF)

set(manual_page ${PROJECT_SOURCE_DIR}/doc/vornelix.1)
if(VORNELIX_COMPRESS_MANUAL)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(compressed_page ${PROJECT_BINARY_DIR}/doc/vornelix.1.gz)
  add_custom_command(
    OUTPUT ${compressed_page}
    COMMAND ${CMAKE_COMMAND} -E copy ${manual_page} ${PROJECT_BINARY_DIR}/doc/vornelix.1
    COMMAND ${GZIP_PROGRAM} -9nf ${PROJECT_BINARY_DIR}/doc/vornelix.1
    DEPENDS ${manual_page}
    VERBATIM)
  add_custom_target(manual_page ALL DEPENDS ${compressed_page})
  set(manual_page ${compressed_page})
endif()

install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
