# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Test doubles and references shared by the tests and the benchmarks; never part of the program.
add_library(jottero_doubles STATIC ${CMAKE_CURRENT_LIST_DIR}/core/print/RecordingPrinter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/print/LinesMeasuredWhole.cpp)
target_link_libraries(jottero_doubles PUBLIC jottero_core)
target_include_directories(jottero_doubles PUBLIC ${CMAKE_CURRENT_LIST_DIR})
