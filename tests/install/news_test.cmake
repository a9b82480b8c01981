# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The release notes become the metadata's release entries: each case is a NEWS text and the XML
# it must give, or the error it must stop with. Each case runs in a CMake of its own, as the
# configure step would.
#
# Usage: cmake -DNEWS_MODULE=cmake/News.cmake -DWORK=DIR -P news_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/driver.cmake" "include(\"${NEWS_MODULE}\")
jottero_news_releases(\"\${NEWS}\" releases)
file(WRITE \"\${OUT}\" \"\${releases}\")
")
set(failures 0)
set(count 0)

# expect_news(NAME NEWS_TEXT EXPECTED_XML_OR_ERROR): EXPECTED starting with "ERROR:" is a text
# the error message must hold.
function(expect_news name news expected)
    math(EXPR n "${count} + 1")
    set(count ${n} PARENT_SCOPE)
    file(WRITE "${WORK}/${n}.NEWS" "${news}")
    file(REMOVE "${WORK}/${n}.xml")
    execute_process(COMMAND ${CMAKE_COMMAND} -DNEWS=${WORK}/${n}.NEWS -DOUT=${WORK}/${n}.xml
        -P "${WORK}/driver.cmake" RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
    if(expected MATCHES "^ERROR:(.*)")
        set(wanted "${CMAKE_MATCH_1}")
        # CMake wraps its messages.
        string(REGEX REPLACE "[ \n]+" " " error "${error}")
        string(FIND "${error}" "${wanted}" at)
        if(result EQUAL 0 OR at EQUAL -1)
            message("FAIL ${name}: expected an error with [${wanted}], got ${result}: ${error}")
            math(EXPR f "${failures} + 1")
            set(failures ${f} PARENT_SCOPE)
        endif()
        return()
    endif()
    set(got "")
    if(EXISTS "${WORK}/${n}.xml")
        file(READ "${WORK}/${n}.xml" got)
    endif()
    if(NOT result EQUAL 0 OR NOT got STREQUAL expected)
        message("FAIL ${name} (exit ${result}) ${error}\n--- expected\n${expected}\n--- got\n${got}")
        math(EXPR f "${failures} + 1")
        set(failures ${f} PARENT_SCOPE)
    endif()
endfunction()

expect_news("one release, a paragraph"
"Notes
=====

Version 2.0 (2026-12-13)
------------------------

The first
release.
"
"  <releases>
    <release version=\"2.0\" date=\"2026-12-13\">
      <description>
        <p>The first release.</p>
      </description>
    </release>
  </releases>")

expect_news("markup characters are escaped, list characters kept"
"Version 3.1 (2027-02-03)
========================

Tom & Jerry <b>bold</b> \"quoted\"; a [bracket] and a \\\\ backslash.
"
"  <releases>
    <release version=\"3.1\" date=\"2027-02-03\">
      <description>
        <p>Tom &amp; Jerry &lt;b&gt;bold&lt;/b&gt; &quot;quoted&quot;; a [bracket] and a \\\\ backslash.</p>
      </description>
    </release>
  </releases>")

expect_news("a list with continued items, between paragraphs"
"Version 2.0 (2026-12-13)
------------------------

Before.

- one
  continued
- two

After.
"
"  <releases>
    <release version=\"2.0\" date=\"2026-12-13\">
      <description>
        <p>Before.</p>
        <ul>
          <li>one continued</li>
          <li>two</li>
        </ul>
        <p>After.</p>
      </description>
    </release>
  </releases>")

expect_news("two releases; a later heading ends them, a list last and no final newline"
"Version 2.1 (2027-01-02)
------------------------

- fixed

Version 2.0 (2026-12-13)
------------------------

- first

Coming later
------------

- not yet"
"  <releases>
    <release version=\"2.1\" date=\"2027-01-02\">
      <description>
        <ul>
          <li>fixed</li>
        </ul>
      </description>
    </release>
    <release version=\"2.0\" date=\"2026-12-13\">
      <description>
        <ul>
          <li>first</li>
        </ul>
      </description>
    </release>
  </releases>")

expect_news("no release heading"
"Notes
=====

Version 2.0 without a date
"
"ERROR:holds no \"Version X (YYYY-MM-DD)\" heading")

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of ${count} cases failed")
endif()
message("${count} cases passed")
