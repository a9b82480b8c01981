# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Layout arithmetic in twips, text fonts and contrast, without widgets.
target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Contrast.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFont.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Twips.cpp
)
