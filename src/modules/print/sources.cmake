# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real printer and the job on the default printer: all that needs Qt Print Support. The
# program loads it as a module at the first print; tests and benchmarks link its code directly.
add_library(jottero_print_code STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Printing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtPrinter.cpp
)
target_link_libraries(jottero_print_code PUBLIC jottero_core Qt6::PrintSupport)

jottero_add_module(print ${CMAKE_CURRENT_LIST_DIR}/PrintPlugin.cpp)
target_link_libraries(jottero_print PRIVATE jottero_print_code)
