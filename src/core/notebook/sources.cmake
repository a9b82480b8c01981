# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The notebook, the byte format of its data file, its storage, the kept versions and
# merging two versions of it.
target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BackgroundSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConflictCopies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocumentText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileBytes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Journal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LineMerge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MergeBase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Notebook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotebookMerge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotebookSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotebookStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SafeFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoredText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utf8Check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionHistory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VisibleText.cpp
)
