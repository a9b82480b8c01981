# The options dialog and its font chooser.
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TextFont.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontChooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsDialog.cpp
)
