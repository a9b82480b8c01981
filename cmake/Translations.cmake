# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's translations, compiled into the program: lrelease turns each translations/*.ts
# into a .qm under :/translations at build time. `cmake --build build --target
# update_translations` runs lupdate over every source to bring the .ts files up to date.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(JOTTERO_TS_FILES ${PROJECT_SOURCE_DIR}/translations/jottero_de.ts)
file(GLOB_RECURSE jottero_translated_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
qt_add_translations(jottero_core
    TS_FILES ${JOTTERO_TS_FILES}
    SOURCES ${jottero_translated_sources}
    RESOURCE_PREFIX /translations
    LUPDATE_OPTIONS -no-obsolete -locations none)
