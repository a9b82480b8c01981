// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether bytes are valid UTF-8, checked at the speed a whole large data file needs: a file is
// checked once as it is read, so the check is a good part of a load.
#pragma once

#include <QByteArrayView>

namespace Utf8Check {

// Whether `bytes` are valid UTF-8: the verdict of QUtf8StringView::isValidUtf8 (and of Qt's
// decoder), reached faster on processors with 256-bit vectors for text that is mostly ASCII
// and two-byte characters.
bool isValid(QByteArrayView bytes);

} // namespace Utf8Check
