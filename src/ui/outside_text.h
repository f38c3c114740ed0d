#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Outside text in a shape whose layout costs Qt time linear in its length, whatever its script. Qt lays out a run
// without a break opportunity in time that grows with the square of the run, a letter carrying thousands of marks
// slower still, and a line that may not wrap is laid out and painted whole however little of it is seen. Rather than
// guess where a line breaker would break, the text is given breaks of its own:
// - a break opportunity is a zero width space (U+200B), a mandatory break, or white space between a letter or digit
//   and a letter or digit: every line breaker breaks there, and no tailoring takes those away (a space after an
//   opening bracket or before a closing one is none);
// - a paragraph that wraps gets a zero width space where a run reaches kMaxRun characters (spaces included) without
//   one, Latin, Hangul, CJK or Thai alike; one that may not wrap gets a line separator (U+2028) where a line reaches
//   kMaxRun characters (Qt ends a line there and nowhere else: isLineEnd);
// - an added break stands before a base character, never among the marks or controls that follow one (a break there
//   would belong to no character and take away the break after them), so each run holds at most kMaxRun characters;
// - at most kMaxMarks marks or controls (Mn, Mc, Me, Cc, Cf) follow one another: the further ones are dropped, as
//   Unicode's stream-safe form bounds marks (no real script stacks more than a few);
// - a label or a tip holds at most kMaxLabelCharacters characters.
// Each pass looks at every character once.
namespace outsidetext {

inline constexpr int kMaxRun = 200;
inline constexpr int kMaxMarks = 30;
inline constexpr qsizetype kMaxLabelCharacters = 10000;

enum class Lines {
    Wrap,   // lines break at break opportunities
    NoWrap, // lines break only where the text breaks them
};

// Whether c attaches to the character before it (a mark or a control other than white space and mandatory breaks):
// no break is added before it, and at most kMaxMarks follow one another.
bool isAttached(char32_t c);
// Whether c is a mandatory break (a line or paragraph separator, a new line, a return, a vertical tab, a form feed, a
// next line): a line may always break after it, in a paragraph that wraps.
bool isMandatoryBreak(char32_t c);
// Whether Qt ends a line at c whatever the paragraph: only at a line separator (the others are read as white space
// or as blocks, or shown on the line).
bool isLineEnd(char32_t c);

// Break opportunities as the pass defines them, fed one code point after another (see above).
class BreakFinder
{
public:
    // Whether a break opportunity stands just before c (which follows the characters fed before).
    bool breakBefore(char32_t c);

private:
    enum class Before {
        Other,         // a run start, or a character no space after it breaks at
        Word,          // a letter or digit (and the marks after it)
        SpaceAfterWord // white space after a letter or digit
    };
    Before m_before = Before::Other;
    bool m_breakNext = false; // the last character was a zero width space or a hard break
};

// text (one paragraph) bounded for layout. When from is given, it gets for each character of the result the index
// in text of the character it is, or -1 for a break added.
QString boundParagraph(QStringView text, Lines lines, QList<qsizetype>* from = nullptr);

// text for a plain label or tool tip: cut after maxCharacters characters (an ellipsis shows the cut), then bounded
// as a paragraph that wraps.
QString boundForLayout(const QString& text, qsizetype maxCharacters = kMaxLabelCharacters);

// Rich text for a label (a message box's): bounded as boundForLayout bounds plain text, reading only its words.
// Tags and character references are kept whole and counted as what they show (a tag nothing, a reference one
// character), so a link's address or an "&amp;" never gets a break; the text is cut between tags and references.
QString boundRichForLayout(const QString& text, qsizetype maxCharacters = kMaxLabelCharacters);

// The code point at text[at] and how many UTF-16 units it takes.
char32_t codePointAt(QStringView text, qsizetype at, int& width);
// The position at or before at that does not split a surrogate pair of text.
qsizetype codePointStart(QStringView text, qsizetype at);

} // namespace outsidetext
