# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the user does to the notebook: group and task operations, alerts, the purge, undo steps, drop rules.
target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AlertStatus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GroupOperations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotebookHistory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Purge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabDrop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TaskOperations.cpp
)
