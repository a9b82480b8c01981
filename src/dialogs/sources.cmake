# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The options dialog and its font chooser, and how the dialogs fit their captions and colours.
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TextFont.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptionFit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReadableColour.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontChooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsDialog.cpp
)
