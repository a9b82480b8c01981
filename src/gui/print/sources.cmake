# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real printer and the Print Task command.
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PrintCommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtPrinter.cpp
)

target_link_libraries(jottero_gui PUBLIC Qt6::PrintSupport)
