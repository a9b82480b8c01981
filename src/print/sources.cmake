# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The task printout: the layout and a recording printer without widgets, the real printer and
# the menu command with them.
target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PrintToDefault.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordingPrinter.cpp
)
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/QtPrinter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintCommand.cpp
)
target_link_libraries(jottero_gui PUBLIC Qt6::PrintSupport)
