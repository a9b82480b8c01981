# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by `cpack -G DEB` (see package.sh) from the install rules.
include(${CMAKE_CURRENT_LIST_DIR}/ListText.cmake)
set(CPACK_PACKAGE_NAME jottero)
set(CPACK_PACKAGE_VENDOR "The Jottero developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop notebook for short tasks with alert dates")

# The long description is the AppStream metadata's description, so a package manager and a
# software centre say the same: its paragraphs, markup and entities undone, wrapped to lines of at
# most 72 characters, as Debian's description lines should be.
function(jottero_description_from_metadata metadata out)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${metadata}")
    file(READ "${metadata}" xml)
    string(FIND "${xml}" "<description>" start)
    string(FIND "${xml}" "</description>" end)
    if(start EQUAL -1 OR end LESS start)
        message(FATAL_ERROR "${metadata} has no <description>")
    endif()
    math(EXPR length "${end} - ${start}")
    string(SUBSTRING "${xml}" ${start} ${length} xml)
    set(paragraphs "")
    while(TRUE)
        string(FIND "${xml}" "<p>" open)
        string(FIND "${xml}" "</p>" close)
        if(open EQUAL -1 OR close LESS open)
            break()
        endif()
        math(EXPR first "${open} + 3")
        math(EXPR length "${close} - ${first}")
        string(SUBSTRING "${xml}" ${first} ${length} text)
        math(EXPR rest "${close} + 4")
        string(SUBSTRING "${xml}" ${rest} -1 xml)

        string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
        string(STRIP "${text}" text)
        string(REPLACE "&lt;" "<" text "${text}")
        string(REPLACE "&gt;" ">" text "${text}")
        string(REPLACE "&quot;" "\"" text "${text}")
        string(REPLACE "&apos;" "'" text "${text}")
        string(REPLACE "&amp;" "&" text "${text}")

        # Greedy wrapping: as many words on a line as fit in 72 characters.
        jottero_list_text_hide("${text}" text)
        string(REPLACE " " ";" words "${text}")
        set(wrapped "")
        set(line "")
        foreach(word IN LISTS words)
            string(LENGTH "${line} ${word}" width)
            if(line STREQUAL "")
                set(line "${word}")
            elseif(width GREATER 72)
                string(APPEND wrapped "${line}\n")
                set(line "${word}")
            else()
                string(APPEND line " ${word}")
            endif()
        endforeach()
        string(APPEND wrapped "${line}")
        jottero_list_text_restore("${wrapped}" wrapped)
        if(paragraphs STREQUAL "")
            set(paragraphs "${wrapped}")
        else()
            # An empty line between paragraphs; CPack writes it as Debian's " .".
            string(APPEND paragraphs "\n\n${wrapped}")
        endif()
    endwhile()
    if(paragraphs STREQUAL "")
        message(FATAL_ERROR "the <description> of ${metadata} has no <p> paragraph")
    endif()
    set(${out} "${paragraphs}" PARENT_SCOPE)
endfunction()
jottero_description_from_metadata(${PROJECT_SOURCE_DIR}/resources/jottero.metainfo.xml.in
    CPACK_PACKAGE_DESCRIPTION)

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
# The tab strips reach into QTabBar through Qt's private header, which holds only for the Qt
# release the program was built against.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-base-abi (= ${Qt6_VERSION})")
# The pictures are read through Qt's SVG image plugin, which Qt loads when a picture is first
# read; the program does not link Qt SVG, so the package that ships the plugin is named here.
set(jottero_svg_plugin_package libqt6svg6)
if(TARGET Qt6::QSvgPlugin)
    get_target_property(jottero_svg_plugin Qt6::QSvgPlugin IMPORTED_LOCATION_NONE)
    if(NOT jottero_svg_plugin)
        get_target_property(jottero_svg_plugin Qt6::QSvgPlugin LOCATION)
    endif()
    find_program(DPKG_QUERY_EXECUTABLE dpkg-query)
    if(jottero_svg_plugin AND DPKG_QUERY_EXECUTABLE)
        execute_process(COMMAND ${DPKG_QUERY_EXECUTABLE} -S ${jottero_svg_plugin}
            OUTPUT_VARIABLE jottero_svg_owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        string(REGEX MATCH "^[^:, ]+" jottero_svg_owner "${jottero_svg_owner}")
        if(jottero_svg_owner)
            set(jottero_svg_plugin_package ${jottero_svg_owner})
        endif()
    endif()
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${jottero_svg_plugin_package}")
# Qt's Wayland platform, so the program runs natively on a Wayland desktop, and Qt's own
# translations of its standard dialogs and buttons.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
