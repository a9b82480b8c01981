# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by `cpack -G DEB` (see package.sh) from the install rules.
set(CPACK_PACKAGE_NAME jottero)
set(CPACK_PACKAGE_VENDOR "The Jottero developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop notebook for short tasks with alert dates")
# Lines of at most 72 characters, as Debian's description lines should be.
set(CPACK_PACKAGE_DESCRIPTION
    "Jottero keeps short tasks in named groups: groups are a row of tabs,
the tasks of the selected group a second row, and the selected task's
text fills a large text box. A task can carry an alert date; a
three-lamp icon on its tab and on its group's tab shows alerts due
tomorrow, due today and overdue. Everything is kept in one plain text
file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_NAME jottero)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian wants an address; the reserved .invalid domain claims none.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Jottero developers <noreply@jottero.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from what the program links; the fonts its windows name (Arial, Times New Roman)
# resolve to through fontconfig.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
