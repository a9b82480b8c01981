# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Turns the NEWS file into the AppStream <releases> entries, so the release notes a user reads
# and those a software centre shows are written once. Every "Version X (YYYY-MM-DD)" heading
# starts a release; its paragraphs and "- " lists become its description. The first other heading
# after them ("Coming later") ends the releases: what is planned is no release.
#
# jottero_news_releases(NEWS_FILE OUTPUT_VARIABLE) sets OUTPUT_VARIABLE to the XML, indented
# for its place inside <component>.

include(${CMAKE_CURRENT_LIST_DIR}/ListText.cmake)

function(jottero_xml_escape text out)
    jottero_list_text_restore("${text}" text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(jottero_news_releases news_file out)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${news_file}")
    # One list entry a line, empty lines kept: they separate paragraphs. Semicolons and square
    # brackets mean something in a CMake list, so they wait as control characters until escaped.
    file(READ "${news_file}" text)
    jottero_list_text_hide("${text}" text)
    string(REPLACE "\n" ";" lines "${text}")

    set(xml "")
    set(in_release FALSE)
    set(block "")       # the paragraph or list item being gathered
    set(block_kind "")  # p or li
    set(in_list FALSE)
    set(previous "")
    # A trailing empty entry closes whatever block is open at the end of the file.
    list(APPEND lines "")
    foreach(line IN LISTS lines)
        # An underline marks the line before it as a heading; that line was held back.
        if(line MATCHES "^(=+|-+)$" AND NOT previous STREQUAL "")
            set(heading "${previous}")
            set(previous "")
            set(block "")
            set(block_kind "")
            if(in_release)
                if(in_list)
                    string(APPEND xml "        </ul>\n")
                    set(in_list FALSE)
                endif()
                string(APPEND xml "      </description>\n    </release>\n")
                set(in_release FALSE)
            endif()
            if(heading MATCHES "^Version ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
                string(APPEND xml "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\">\n"
                    "      <description>\n")
                set(in_release TRUE)
            elseif(NOT xml STREQUAL "")
                # The first heading after the releases ends them.
                break()
            endif()
            continue()
        endif()

        # The line held back is now known to be no heading: it belongs to the text.
        if(in_release AND NOT previous STREQUAL "")
            string(REGEX REPLACE "^ +" "" stripped "${previous}")
            if(previous MATCHES "^- ")
                set(new_kind li)
                string(SUBSTRING "${previous}" 2 -1 stripped)
            elseif(block_kind STREQUAL "")
                set(new_kind p)
            else()
                set(new_kind "")
            endif()
            if(new_kind STREQUAL "")
                string(APPEND block " ${stripped}")
            else()
                jottero_news_flush()
                set(block_kind ${new_kind})
                set(block "${stripped}")
            endif()
        endif()
        if(line STREQUAL "")
            if(in_release)
                jottero_news_flush()
            endif()
        endif()
        set(previous "${line}")
    endforeach()
    if(in_release)
        jottero_news_flush()
        if(in_list)
            string(APPEND xml "        </ul>\n")
        endif()
        string(APPEND xml "      </description>\n    </release>\n")
    endif()
    if(xml STREQUAL "")
        message(FATAL_ERROR "${news_file} holds no \"Version X (YYYY-MM-DD)\" heading")
    endif()
    set(${out} "  <releases>\n${xml}  </releases>" PARENT_SCOPE)
endfunction()

# Writes the gathered paragraph or list item into the XML of the enclosing function.
macro(jottero_news_flush)
    if(NOT block_kind STREQUAL "")
        jottero_xml_escape("${block}" escaped)
        if(block_kind STREQUAL "li")
            if(NOT in_list)
                string(APPEND xml "        <ul>\n")
                set(in_list TRUE)
            endif()
            string(APPEND xml "          <li>${escaped}</li>\n")
        else()
            if(in_list)
                string(APPEND xml "        </ul>\n")
                set(in_list FALSE)
            endif()
            string(APPEND xml "        <p>${escaped}</p>\n")
        endif()
        set(block "")
        set(block_kind "")
    endif()
endmacro()
