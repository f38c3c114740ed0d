#pragma once

#include <QString>

// Pages that every bound on a page's shape keeps whole and whose layout still costs Qt seconds: for every font and
// script it has not met, Qt searches the machine's fonts for one that shapes the script (50 to 80 ms a pair here).
namespace testkit {

// Letters of fourteen scripts no font of the test machines shapes: Syriac, Thaana, Devanagari, Bengali, Gurmukhi,
// Gujarati, Oriya, Tamil, Telugu, Kannada, Malayalam, Sinhala, Khmer, N'Ko.
inline QString unshapedLetter(int index)
{
    static constexpr char32_t kLetters[] = {0x0710, 0x0780, 0x0915, 0x0995, 0x0A15, 0x0A95, 0x0B15,
                                            0x0B95, 0x0C15, 0x0C95, 0x0D15, 0x0D95, 0x1780, 0x07CA};
    return QString::fromUcs4(&kLetters[index % 14], 1);
}

// One paragraph of spans nested in one another, each of its own font size (from 4 points on, a point more each) or
// weight (from 100 on), each holding a letter of each of those scripts: 40 spans (2.7 KB) held the program 27 s.
enum class FontChange {
    Size,
    Weight
};
inline QString unshapedFontsPage(FontChange change, int spans)
{
    QString html = QStringLiteral("<p>");
    for (int i = 0; i < spans; ++i) {
        html += change == FontChange::Size ? QStringLiteral("<span style=\"font-size:%1pt\">").arg(4 + i)
                                           : QStringLiteral("<span style=\"font-weight:%1\">").arg(100 + i);
        for (int letter = 0; letter < 14; ++letter)
            html += unshapedLetter(letter);
    }
    return html + QStringLiteral("</p>");
}

} // namespace testkit
