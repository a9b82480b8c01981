// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for resources of rendered text: our own compiled-in ones, or an empty stand-in.
#include "core/help/ContainedResources.h"

#include <QFile>
#include <QImage>

namespace {

// The path inside the compiled-in resources, or an empty string for anything else.
QString ownResourcePath(const QUrl &name)
{
    if (name.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0)
        return QLatin1Char(':') + name.path();
    // A relative URL such as ":/pictures/x.svg" keeps the colon in its path.
    if (name.scheme().isEmpty() && name.path().startsWith(QLatin1String(":/")))
        return name.path();
    return {};
}

QImage blankPicture()
{
    // Not null: a null picture makes the text layout try the name as a file.
    QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

} // namespace

QVariant containedResource(int type, const QUrl &name)
{
    const QString own = ownResourcePath(name);
    if (!own.isEmpty()) {
        if (type == QTextDocument::ImageResource) {
            const QImage picture(own);
            if (!picture.isNull())
                return picture;
        } else {
            QFile file(own);
            if (file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
    }
    switch (type) {
    case QTextDocument::ImageResource:
        return blankPicture();
    case QTextDocument::StyleSheetResource:
    case QTextDocument::HtmlResource:
    case QTextDocument::MarkdownResource:
        return QString(QLatin1String(""));
    default:
        return QByteArray("");
    }
}

ContainedTextDocument::ContainedTextDocument(QObject *parent)
    : QTextDocument(parent)
{
}

QVariant ContainedTextDocument::loadResource(int type, const QUrl &name)
{
    return containedResource(type, name);
}
