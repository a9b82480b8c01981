# SPDX-FileCopyrightText: The Jottero developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The options, About and welcome windows, the font chooser, and how windows fit their captions.
target_sources(jottero_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptionFit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontChooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpContents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReadableColour.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WelcomeWindow.cpp
)

# The pictures of the About and welcome windows are compiled in, and read through Qt's SVG
# image plugin, which Qt loads when a picture is first read: the program does not link Qt SVG.
target_sources(jottero_gui PRIVATE ${CMAKE_SOURCE_DIR}/resources/jottero.qrc)

# The window icon at the window icon sizes (Pictures::WindowIconSizes), drawn from the SVG with
# Qt SVG at build time by a small tool of ours and compiled in as pixels, so that the start
# neither needs Qt SVG nor decodes a picture.
set(jottero_icon_sizes 16 22 24 32 48 64)
add_executable(jottero_render_icon_sizes ${PROJECT_SOURCE_DIR}/tools/render-icon-sizes.cpp)
target_link_libraries(jottero_render_icon_sizes PRIVATE Qt6::Gui Qt6::Svg)
set(jottero_icon_source ${PROJECT_BINARY_DIR}/generated/ProgramIconPixels.cpp)
add_custom_command(OUTPUT ${jottero_icon_source}
    COMMAND jottero_render_icon_sizes ${PROJECT_SOURCE_DIR}/resources/jottero.svg
        ${jottero_icon_source} ${jottero_icon_sizes}
    DEPENDS jottero_render_icon_sizes ${PROJECT_SOURCE_DIR}/resources/jottero.svg
    COMMENT "Drawing the program icon at the window icon sizes"
    VERBATIM)
target_sources(jottero_gui PRIVATE ${jottero_icon_source})
