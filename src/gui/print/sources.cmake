# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Print Task command, and finding and loading the printing module it runs the job with.
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PrintCommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintModule.cpp
)
# Where the module lies relative to the program, installed and in the build tree.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/PrintModule.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    JOTTERO_MODULE_DIR_FROM_PROGRAM="${JOTTERO_MODULE_DIR_FROM_PROGRAM}"
    JOTTERO_MODULE_DIR_IN_BUILD="${JOTTERO_MODULE_DIR_IN_BUILD}")
