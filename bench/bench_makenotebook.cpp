// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a notebook of about the given size for the benchmarks: 50 groups of 5 tasks whose
// texts are lines of words ending in CR LF, with a comma now and then and a few accented letters.
#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MEGABYTES FILE\n", argv[0]);
        return 2;
    }
    const qint64 target = qint64(std::atof(argv[1]) * 1000 * 1000);
    constexpr int Groups = 50;
    constexpr int Tasks = 5;
    const qint64 perText = target / (Groups * Tasks);
    static const char *const words[]
        = { "call",  "the",  "printer", "about",  "paper,", "café",  "invoice", "monday",
            "bring", "keys", "water",   "plants", "and",    "check", "notes" };
    QRandomGenerator random(16);

    QByteArray out = "50,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n";
    out.reserve(target + 64 * 1024);
    for (int g = 1; g <= Groups; ++g) {
        out += "5,\"Group " + QByteArray::number(g) + "\",1\r\n";
        for (int t = 1; t <= Tasks; ++t) {
            out += "\"Task " + QByteArray::number(t) + "\",#1962-01-01#,\"";
            qint64 written = 0;
            int lineLength = 0;
            while (written < perText) {
                const char *word = words[random.bounded(int(std::size(words)))];
                const QByteArray piece = QByteArray(word) + (lineLength > 60 ? "\r\n" : " ");
                lineLength = piece.endsWith('\n') ? 0 : lineLength + int(piece.size());
                out += piece;
                written += piece.size();
            }
            out += "\"\r\n";
        }
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
