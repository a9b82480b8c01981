# Platform services without widgets: ending on signals, one program per notebook.
target_sources(jottero_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TerminationSignals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotebookLock.cpp
)
