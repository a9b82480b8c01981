# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Platform services without widgets: ending on signals, one program per notebook, the
# translations.
target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TerminationSignals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotebookLock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Translations.cpp
)
