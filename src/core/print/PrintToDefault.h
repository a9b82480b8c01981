// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The task printout: header block on every page, the task's text word-wrapped and broken into
// pages, all through a PrinterPort.
#pragma once

#include "core/print/ShownTask.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class PrinterPort;

class PrintToDefault
{
public:
    PrintToDefault(PrinterPort &printer, const ShownTask &shown);
    // The job keeps a reference to what it prints: a temporary would be gone before it prints.
    PrintToDefault(PrinterPort &printer, ShownTask &&shown) = delete;

    // Prints the shown task as one job, ending the document.
    void PrintTask();
    // Told the number of each page as the job starts it, so its owner can show progress.
    void setPageStarted(std::function<void(int page)> started)
    {
        m_pageStarted = std::move(started);
    }

private:
    void PrintPageHeader();
    bool PrintBodyLine();
    QString NextToken();

    // Whether the text has a character above code 32 at the 1-based position.
    bool hasWordCharAt(qint32 pos) const;
    // The width the token adds after a line ending in `before` (0 for an empty line), for
    // deciding which lines certainly fit. For a token of plain characters it is their widths
    // alone plus every widening of their pairs of neighbours, and `plain` is set; any other
    // token is measured alone.
    float addedWidth(const QString &token, char16_t before, bool *plain);
    // The width of one character alone, measured once per job.
    float characterWidth(char16_t code);
    // How much wider two characters are together than apart (0 when they come closer),
    // measured once per job.
    float pairExcess(char16_t first, char16_t second);

    PrinterPort &m_printer;
    const ShownTask &m_shown;

    // 1-based index of the last character taken; 0 before the first.
    qint32 TextPos = 0;
    // TextPos before the latest NextToken, to push that token back.
    qint32 PrevTextPos = 0;
    qint16 LeftMargin = 0;

    float m_width = 0;
    float m_height = 0;
    // Widths of the characters below the combining marks by code (NaN: not measured yet), of
    // the others by lookup.
    std::array<float, 0x300> m_plainWidths {};
    QHash<char16_t, float> m_characterWidths;
    // Pairs of ASCII characters by their codes (NaN: not measured yet), the others by lookup.
    static constexpr char16_t PairTableSize = 0x80;
    std::vector<float> m_pairExcess;
    QHash<quint32, float> m_otherPairExcess;
    std::function<void(int)> m_pageStarted;
};
