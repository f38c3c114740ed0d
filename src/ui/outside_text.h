#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Outside text in the shape whose layout costs Qt time linear in its length. Qt lays out a run without a break
// opportunity in time that grows with the square of the run, and a letter carrying thousands of combining marks
// slower still; a line that may not wrap is laid out and painted whole however little of it is seen. So:
// - at most kMaxMarks combining marks (Mn, Mc, Me) follow one another: the further ones are dropped, as Unicode's
//   stream-safe form bounds them (no real script stacks more than a few);
// - a paragraph that wraps gets a zero width space (U+200B) wherever kMaxRun characters other than spaces have passed
//   without a break opportunity (as Qt's own line breaker finds them); one that may not wrap gets a line separator
//   (U+2028) wherever a line reaches kMaxRun characters;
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

// text (one paragraph) bounded for layout. When from is given, it gets for each character of the result the index
// in text of the character it is, or -1 for a break added.
QString boundParagraph(QStringView text, Lines lines, QList<qsizetype>* from = nullptr);

// text for a plain label or tool tip: cut after maxCharacters characters (an ellipsis shows the cut), then bounded
// as a paragraph that wraps.
QString boundForLayout(const QString& text, qsizetype maxCharacters = kMaxLabelCharacters);

// The position at or before at that does not split a surrogate pair of text.
qsizetype codePointStart(QStringView text, qsizetype at);

} // namespace outsidetext
