// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The printing module's entry: the one object the program gets when it loads the module.
#pragma once

#include "core/print/PrintService.h"

#include <QObject>

class PrintPlugin final : public QObject, public PrintService
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID JOTTERO_PRINT_SERVICE_IID)
    Q_INTERFACES(PrintService)

public:
    PrintOutcome printOnDefaultPrinter(const ShownTask &shown,
                                       const std::function<void(int page)> &pageStarted) override;
};
