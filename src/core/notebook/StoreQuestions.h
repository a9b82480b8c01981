// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What storage asks when it cannot go on by itself: a person answers through the window, or
// UnattendedAnswers answers when nobody is there to ask.
#pragma once

#include <QString>

class StoreQuestions
{
public:
    virtual ~StoreQuestions() = default;

    // A load or save failed; `text` says what and why, in one line. True to try again.
    virtual bool askRetry(const QString &text) = 0;
    // Asked before a save would replace `fileName` after another program changed it: true to
    // load the changed file, false to keep the notebook (the other version then goes to
    // `keptAs` beside it first).
    virtual bool askLoadChangedFile(const QString &fileName, const QString &keptAs) = 0;
};

// The answers for an end nobody attends (a termination signal, the session's end): a failed
// load or save is not tried again, and a file another program changed is kept beside the
// notebook as Jottero.dat.other (or the next free Jottero.dat.other.N, never overwriting an
// earlier kept version) while the notebook is saved over it.
class UnattendedAnswers final : public StoreQuestions
{
public:
    bool askRetry(const QString &) override { return false; }
    bool askLoadChangedFile(const QString &, const QString &) override { return false; }
};
