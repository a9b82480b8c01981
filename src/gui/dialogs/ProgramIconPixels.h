// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon at the window icon sizes, drawn from resources/jottero.svg at build time by
// tools/render-icon-sizes.cpp: premultiplied ARGB pixels, row by row, ready to be shown.
#pragma once

#include <cstdint>

namespace ProgramIconPixels {

struct Size
{
    int size;
    const std::uint32_t *pixels;
};

extern const Size Sizes[];
extern const int Count;

} // namespace ProgramIconPixels
