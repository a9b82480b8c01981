# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The task printout laid out over a narrow printer interface.
target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PrintToDefault.cpp
)
