#pragma once

#include <QByteArray>

// Inputs from outside the program that cost Qt's engines more than their size says, each beside a plain input of the
// same size, as bytes the way they arrive. Sizes are in bytes; every maker fills to the size it is given (give it the
// input's limit).
namespace outsidepayloads {

// XML: one internal entity of 4,000 characters referred to until the size is reached.
QByteArray xmlEntityReferences(qint64 size);
// XML: one element holding as many attributes as the size takes.
QByteArray xmlManyAttributes(qint64 size);
// XML as the web service writes it: many small elements, a few levels deep.
QByteArray xmlPlain(qint64 size);

// An 8 x 8 PNG carrying textChunks zTXt chunks of 'A's, each inflating to inflatedBytes.
QByteArray pngTextChunks(int textChunks, int inflatedBytes = 7900000);
// A PNG of noise as near size bytes as its side allows.
QByteArray pngPlain(qint64 size);

// A side x side grey progressive JPEG: one DC scan, then empty AC scans until the size is reached.
QByteArray jpegEmptyScans(qint64 size, int side = 2048);
// A baseline JPEG of noise (at most 2048 x 2048) as near size bytes as its side and quality allow.
QByteArray jpegPlain(qint64 size);

// Pages as UTF-8: one word of size letters; one letter and combining marks; one preformatted line of words; and
// paragraphs of words, with few enough tags for any page reader.
QByteArray pageOneWord(qint64 size);
QByteArray pageCombiningMarks(qint64 size);
QByteArray pagePreformattedLine(qint64 size);
QByteArray pagePlain(qint64 size);

} // namespace outsidepayloads
