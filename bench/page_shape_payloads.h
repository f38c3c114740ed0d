#pragma once

#include <QByteArray>

// Announcement pages whose shape, not their size, costs Qt's layout, as UTF-8 at a size in bytes (give them the
// page limit): each fills to the size it is given, and the allow-list takes each as any other page.
namespace pageshapes {

// A <pre> of nothing but newlines: a block a line.
QByteArray preNewlines(qint64 size);
// A paragraph of nothing but paragraph separators (U+2029): a block each.
QByteArray paragraphSeparators(qint64 size);
// Empty lines at 64 pixels (new lines of a <pre>).
QByteArray emptyLines64px(qint64 size);
// Korean syllables without a space.
QByteArray hangulWithoutSpaces(qint64 size);
// Four tables nested, each in a cell of width 1, around words of 199 letters.
QByteArray narrowNestedTables(qint64 size);
// Words whose letters alternate between left-to-right and right-to-left scripts.
QByteArray alternatingDirections(qint64 size);
// Words of a help page at 64 pixels, in paragraphs.
QByteArray words64px(qint64 size);
// Runs of 768 letters between pictures, in one paragraph.
QByteArray lettersBetweenPictures(qint64 size);
// Paragraphs of a word at 48 points before a picture given a width of 1,976.
QByteArray wordsAt48ptBeforePictures(qint64 size);

} // namespace pageshapes
