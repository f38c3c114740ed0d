#pragma once

#include "tests/kit/allowed_page_check.h"
#include "ui/outside_text.h"

#include <QString>
#include <QTextBlock>
#include <QTextDocument>

namespace testkit {

// What of a plain text that a label, button, message box or tip shows Qt could not lay out in linear time (see
// outsidetext): more than maxCharacters characters (the breaks added not counted), or a line that breaks the bounds a
// paragraph of a page keeps. Nothing when it keeps them all. The ellipsis that ends a cut text is not counted in its
// length, but its runs are judged with it.
inline QString plainTextLayoutBreach(const QString& text, qsizetype maxCharacters = outsidetext::kMaxLabelCharacters)
{
    const QString kept = text.endsWith(QChar(0x2026)) ? text.chopped(1) : text;
    const qsizetype characters = kept.size() - kept.count(QChar(0x200B));
    if (characters > maxCharacters)
        return QStringLiteral("%1 characters").arg(characters);
    QTextDocument document;
    document.setPlainText(text);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString breach = detail::layoutBreach(block);
        if (!breach.isEmpty())
            return breach;
    }
    return QString();
}

} // namespace testkit
