# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The help viewer window.
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/HelpViewer.cpp
)

# The help file lies beside the built program, so that it is found from the build tree too.
set(jottero_help_source ${CMAKE_SOURCE_DIR}/resources/Jottero.hlp)
set(jottero_help_copy ${CMAKE_BINARY_DIR}/Jottero.hlp)
add_custom_command(OUTPUT ${jottero_help_copy}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${jottero_help_source} ${jottero_help_copy}
    DEPENDS ${jottero_help_source}
    COMMENT "Placing the help file beside the program")
add_custom_target(jottero_help_file ALL DEPENDS ${jottero_help_copy})
add_dependencies(jottero_gui jottero_help_file)
