# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Main-window services kept apart from the window itself: clean ends, one program per notebook,
# following the data file.
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CleanEnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextBoxLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileFollower.cpp
)
