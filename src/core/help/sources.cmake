# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The help file: its format, where it is looked for, and what its rendered text may load.
target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ContainedResources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpLookup.cpp
)

include(GNUInstallDirs)
set(JOTTERO_HELP_FILE "Jottero.hlp" CACHE STRING
    "Name of the help file the Help menu opens; empty builds the program without help")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/HelpLookup.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    JOTTERO_HELP_FILE="${JOTTERO_HELP_FILE}"
    JOTTERO_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/jottero"
    JOTTERO_DATA_DIR_RELATIVE="${CMAKE_INSTALL_DATADIR}/jottero")
