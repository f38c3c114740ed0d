#include "bench/page_shape_payloads.h"

#include <QString>

#include <initializer_list>

namespace pageshapes {

namespace {

// text, then what repeats, as often as it fits before closing (all ASCII but what repeats), then closing.
QByteArray filled(QByteArray text, const QByteArray& repeated, const QByteArray& closing, qint64 size)
{
    text.reserve(size);
    while (text.size() + repeated.size() + closing.size() <= size)
        text += repeated;
    return text + closing;
}

// Letters drawn in turn from cycle, a space after every wordLength of them (none when 0).
QByteArray letters(std::initializer_list<char32_t> cycle, int wordLength, qint64 count)
{
    QString text;
    text.reserve(count * 2);
    for (qint64 i = 0; i < count; ++i) {
        const char32_t code = cycle.begin()[i % qint64(cycle.size())];
        text += QString::fromUcs4(&code, 1);
        if (wordLength != 0 && (i + 1) % wordLength == 0)
            text += QLatin1Char(' ');
    }
    return text.toUtf8();
}

// A picture a pixel square, as a data address.
constexpr char
    kPixel[] = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAACXBIWXMAAA7EAAAOxAGVKw4b"
               "AAAADElEQVQImWMwTlsFAAITAURrwL3KAAAAAElFTkSuQmCC";

} // namespace

QByteArray preNewlines(qint64 size)
{
    return filled("<pre>", "\n", "</pre>", size);
}

QByteArray paragraphSeparators(qint64 size)
{
    return filled("<p>", "\u2029", "</p>", size);
}

QByteArray emptyLines64px(qint64 size)
{
    // As new lines of a <pre>: a page of that many <br> tags is over the reader's bound and not read at all.
    return filled("<pre style=\"font-size:64px\">", "\n", "</pre>", size);
}

QByteArray hangulWithoutSpaces(qint64 size)
{
    // 3 bytes a syllable.
    return filled("<p>", letters({0xD55C, 0xAD6D, 0xC5B4, 0xBB38, 0xC7A5, 0xC744, 0xC77D, 0xB2C8, 0xB2E4}, 0, 3000),
                  "</p>", size);
}

QByteArray narrowNestedTables(qint64 size)
{
    QByteArray opening;
    QByteArray closing;
    for (int level = 0; level < 4; ++level) {
        opening += "<table><tr><td width=\"1\">";
        closing += "</td></tr></table>";
    }
    return filled(opening, QByteArray(199, 'w') + ' ', closing, size);
}

QByteArray alternatingDirections(qint64 size)
{
    return filled("<p>", letters({U'a', 0x05D0, U'b', 0x0628, U'c', 0x05D1, U'd', 0x062A}, 6, 7000), "</p>", size);
}

QByteArray words64px(qint64 size)
{
    const QByteArray paragraph = "<p style=\"font-size:64px\">" +
                                 letters({U'p', U'i', U'l', U'o', U't', U' ', U's', U'e', U't', U's', U' ', U'g',
                                          U'a', U'i', U'n', U' ', U'o', U'f', U' ', U'r', U'o', U'l', U'l', U' '},
                                         0, 4800) +
                                 "</p>\n";
    return filled(QByteArray(), paragraph, QByteArray(), size);
}

QByteArray lettersBetweenPictures(qint64 size)
{
    return filled("<p>", QByteArray(768, 'a') + "<img src=\"" + kPixel + "\">", "</p>", size);
}

QByteArray wordsAt48ptBeforePictures(qint64 size)
{
    return filled(QByteArray(),
                  "<p><span style=\"font-size:48pt\">" + QByteArray(40, 'w') + "</span> <img width=\"1976\" src=\"" +
                      kPixel + "\"></p>\n",
                  QByteArray(), size);
}

} // namespace pageshapes
