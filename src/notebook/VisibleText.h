// Text from the data file or the system made fit for one line of a message box.
#pragma once

#include <QString>

// `text` on one line: control characters and line separators become visible escapes (\r, \n,
// \0, \t, \xHH, \uHHHH), and text beyond `maxLength` characters is cut and ends in "...".
QString visibleOneLine(const QString &text, qsizetype maxLength = 300);
