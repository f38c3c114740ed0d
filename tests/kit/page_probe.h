#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QTextDocument;
class QTextEdit;

// What a pilot does with a page shown in a text browser, and what it shows.
namespace testkit {

// Rests the mouse on the first place the words are shown: the tool tip event the browser's view gets there. False
// when the words are not shown.
bool hoverOver(QTextEdit* browser, const QString& words);
// Clicks the words with the left button. False when they are not shown.
bool clickOn(QTextEdit* browser, const QString& words);
// Every picture in the document's text, in order, as the document holds it (a null image for a name it has none for).
QList<QImage> shownPictures(const QTextDocument* document);

} // namespace testkit
