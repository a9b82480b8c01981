# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The help viewer window.
target_sources(jottero_gui PRIVATE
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
