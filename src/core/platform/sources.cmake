# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Services of the desktop without widgets: clock, dates, command line, signals, the notebook lock, notifications, the state folder.
target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AutostartEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateInput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DayWatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DesktopNotifications.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotebookLock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StateFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TerminationSignals.cpp
)
