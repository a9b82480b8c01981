// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/print/PrintPlugin.h"

#include "modules/print/Printing.h"

PrintOutcome PrintPlugin::printOnDefaultPrinter(const ShownTask &shown,
                                                const std::function<void(int page)> &pageStarted)
{
    // The leading :: calls the free function from Printing.h rather than this member of the same
    // name.
    return ::printOnDefaultPrinter(shown, pageStarted);
}
