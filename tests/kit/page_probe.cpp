/*
 * Drives a text browser as a user would and reads back its pictures. hoverOver and clickOn find
 * the first match of the words and turn it into a point in the viewport, then send a tool tip
 * event or a left click there. shownPictures walks every fragment and looks up each image's
 * resource by its name.
 */
#include "tests/kit/page_probe.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace testkit {

namespace {

// A point on the first character of the words, in the browser's view.
bool pointOn(QTextEdit* browser, const QString& words, QPoint& point)
{
    const QTextCursor found = browser->document()->find(words);
    if (found.isNull())
        return false;
    QTextCursor at(browser->document());
    // The cursor sits after the match's first character. Moving its rectangle's centre 2 pixels
    // left puts the point inside that first character.
    at.setPosition(found.selectionStart() + 1);
    point = browser->cursorRect(at).center() - QPoint(2, 0);
    return true;
}

} // namespace

bool hoverOver(QTextEdit* browser, const QString& words)
{
    QPoint point;
    if (!pointOn(browser, words, point))
        return false;
    QHelpEvent event(QEvent::ToolTip, point, browser->viewport()->mapToGlobal(point));
    QApplication::sendEvent(browser->viewport(), &event);
    return true;
}

bool clickOn(QTextEdit* browser, const QString& words)
{
    QPoint point;
    if (!pointOn(browser, words, point))
        return false;
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
    return true;
}

QList<QImage> shownPictures(const QTextDocument* document)
{
    QList<QImage> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QVariant held = document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            // One fragment can hold several adjacent images of the same format, one replacement
            // character each, so the image is appended once per character.
            for (qsizetype i = it.fragment().text().count(QChar::ObjectReplacementCharacter); i > 0; --i)
                pictures.append(held.value<QImage>());
        }
    }
    return pictures;
}

} // namespace testkit
