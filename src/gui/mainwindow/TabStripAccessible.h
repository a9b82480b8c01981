// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about a tab strip: the strip's own name and, for each tab, its
// caption and its alert state.
#pragma once

// Makes every TabStrip answer screen readers through its own accessible interface; safe to call
// more than once.
void installTabStripAccessibility();
