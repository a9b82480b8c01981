# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window, its strips, status bar, text box, entries and the start-up that owns them.
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AlertReminders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AutoSave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CleanEnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DragController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EchoLabel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EntryCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileFollower.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FindBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InPlaceEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardAccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LinePieces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LampIcons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MouseEvent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Placement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StatusBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabBarInternals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabStrip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabStripAccessible.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextBinding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextBoxLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowLook.cpp
)
