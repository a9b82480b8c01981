# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The options, About and welcome windows, the font chooser, and how windows fit their captions.
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptionFit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontChooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpContents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReadableColour.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WelcomeWindow.cpp
)

# The pictures of the About and welcome windows are compiled in.
target_sources(jottero_gui PRIVATE ${CMAKE_SOURCE_DIR}/resources/jottero.qrc)
target_link_libraries(jottero_gui PUBLIC Qt6::Svg)
