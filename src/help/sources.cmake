# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The help viewer, its file format and where it looks for the help file.
include(GNUInstallDirs)

set(JOTTERO_HELP_FILE "Jottero.hlp" CACHE STRING
    "Name of the help file the Help menu opens; empty builds the program without help")

target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/HelpDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../platform/HelpLookup.cpp
)
target_compile_definitions(jottero_core PRIVATE
    JOTTERO_HELP_FILE="${JOTTERO_HELP_FILE}"
    JOTTERO_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/jottero"
    JOTTERO_DATA_DIR_RELATIVE="${CMAKE_INSTALL_DATADIR}/jottero"
)
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ContainedResources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpViewer.cpp
)

# The help files (English and the translations) lie beside the built program, so that they are
# found from the build tree too.
set(jottero_help_copies)
foreach(help Jottero.hlp Jottero.de.hlp)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${help}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/resources/${help}
            ${CMAKE_BINARY_DIR}/${help}
        DEPENDS ${CMAKE_SOURCE_DIR}/resources/${help}
        COMMENT "Placing ${help} beside the program")
    list(APPEND jottero_help_copies ${CMAKE_BINARY_DIR}/${help})
endforeach()
add_custom_target(jottero_help_file ALL DEPENDS ${jottero_help_copies})
add_dependencies(jottero_gui jottero_help_file)

# The help-related windows: About box, welcome window, the help command they share, and the
# pictures, compiled in.
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../dialogs/AboutBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../dialogs/HelpContents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../dialogs/Pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../dialogs/WelcomeWindow.cpp
    ${CMAKE_SOURCE_DIR}/resources/jottero.qrc
)
target_link_libraries(jottero_gui PUBLIC Qt6::Svg)
