# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Telling the user of due tasks: which to tell, through desktop notifications, also from the
# reminder run at login.
target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DueNotices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DueNotifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RemindRun.cpp
)
