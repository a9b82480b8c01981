# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules: the program, its help file, launcher, icon, metadata, man page and Debian docs.
include(GNUInstallDirs)

# The files are named by the id set beside the generated AppIdentity.h (top CMakeLists.txt).
install(TARGETS jottero RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The help viewer looks in <prefix>/share/jottero for the help file.
# Each translated help file goes beside it, the language's code before the extension
# (Jottero.de.hlp), where a German locale looks first.
if(NOT JOTTERO_HELP_FILE STREQUAL "")
    install(FILES resources/Jottero.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/jottero
        RENAME ${JOTTERO_HELP_FILE})
    get_filename_component(jottero_help_stem ${JOTTERO_HELP_FILE} NAME_WLE)
    get_filename_component(jottero_help_ext ${JOTTERO_HELP_FILE} LAST_EXT)
    foreach(language de)
        install(FILES resources/Jottero.${language}.hlp
            DESTINATION ${CMAKE_INSTALL_DATADIR}/jottero
            RENAME ${jottero_help_stem}.${language}${jottero_help_ext})
    endforeach()
endif()
install(FILES resources/jottero.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${JOTTERO_APP_ID}.svg)

set(jottero_generated ${PROJECT_BINARY_DIR}/install)
configure_file(resources/jottero.desktop.in ${jottero_generated}/${JOTTERO_APP_ID}.desktop @ONLY)
# The metadata's release entries come from NEWS.
include(${PROJECT_SOURCE_DIR}/cmake/News.cmake)
jottero_news_releases(${PROJECT_SOURCE_DIR}/NEWS JOTTERO_RELEASES)
string(FIND "${JOTTERO_RELEASES}" "<release version=\"${PROJECT_VERSION}\"" jottero_release_at)
if(jottero_release_at EQUAL -1)
    message(FATAL_ERROR "NEWS says nothing about version ${PROJECT_VERSION}")
endif()
configure_file(resources/jottero.metainfo.xml.in
    ${jottero_generated}/${JOTTERO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${jottero_generated}/${JOTTERO_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${jottero_generated}/${JOTTERO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man page, changelog and release notes go in compressed, without a time stamp, so builds are
# reproducible.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(doc resources/jottero.1 resources/changelog NEWS)
    get_filename_component(name ${doc} NAME)
    add_custom_command(OUTPUT ${jottero_generated}/${name}.gz
        COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${PROJECT_SOURCE_DIR}/${doc}
            > ${jottero_generated}/${name}.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/${doc}
        VERBATIM)
endforeach()
add_custom_target(jottero_docs ALL
    DEPENDS ${jottero_generated}/jottero.1.gz ${jottero_generated}/changelog.gz
        ${jottero_generated}/NEWS.gz)
install(FILES ${jottero_generated}/jottero.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${jottero_generated}/changelog.gz ${jottero_generated}/NEWS.gz resources/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/jottero)
