# The Debian package, made by `cpack -G DEB` from the install rules
# (scripts/package.sh builds it). Everything is installed under /usr.

# What the program loads at run time without linking it, so the dependencies
# computed from the binaries cannot name it: the Qt texts of the Russian
# interface. (The icons are pixmaps made at build time: no SVG plugin.)
set(DAYLEDGER_RUNTIME_DEPENDS
    qt6-translations-l10n
)

set(DAYLEDGER_PACKAGE_MAINTAINER "Dayledger developers <dayledger@ambermoor.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(DAYLEDGER_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/dayledger)

# Manual pages and the changelog are installed compressed, as Debian has them.
set(DAYLEDGER_COMPRESSED_DOCS)
foreach(source IN ITEMS man/dayledger.1 man/dayledger-ctl.1 man/dayledger-store.1 debian/changelog)
    get_filename_component(name ${source} NAME)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
        COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/data/${source} > ${compressed}
        DEPENDS ${PROJECT_SOURCE_DIR}/data/${source}
        VERBATIM)
    list(APPEND DAYLEDGER_COMPRESSED_DOCS ${compressed})
endforeach()
add_custom_target(dayledger_docs ALL DEPENDS ${DAYLEDGER_COMPRESSED_DOCS})
list(FILTER DAYLEDGER_COMPRESSED_DOCS INCLUDE REGEX "\\.1\\.gz$")
install(FILES ${DAYLEDGER_COMPRESSED_DOCS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/data/debian/copyright
    DESTINATION ${DAYLEDGER_INSTALL_DOCDIR})
# Hotkeys and status bars that use dayledger-ctl; the two scripts stay runnable.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/examples/ DESTINATION ${DAYLEDGER_INSTALL_DOCDIR}/examples
    PATTERN "*.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                               WORLD_EXECUTE)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dayledger)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "work-time tracker that sits in the tray and keeps a day log")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DAYLEDGER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the synopsis line; this is the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Dayledger always knows your current task: every switch to another one
writes an entry into the day's log. It shows any day with its work,
non-work and overhead totals, notices when you have been away from the
keyboard and mouse and asks how that time was spent, reminds you when no
task is chosen, copies a day as CSV and writes your weekly report.
Russian and English interface; it can start with the desktop session.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN DAYLEDGER_RUNTIME_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
