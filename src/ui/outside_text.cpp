#include "ui/outside_text.h"

#include <QTextBoundaryFinder>

namespace outsidetext {

namespace {

char32_t codePointAt(QStringView text, qsizetype at, int& width)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        width = 2;
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    }
    width = 1;
    return c.unicode();
}

bool isHardBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// Characters a run of a wrapping paragraph does not count: a space hangs at the end of a line and takes no width,
// and before it, a zero width space or a hard break a break added would not come where it stands.
bool outsideRuns(char32_t c)
{
    return c == u' ' || c == 0x200B || isHardBreak(c);
}

// text with at most kMaxMarks marks in a row; from, when given, gets the index in text of each character kept.
QString withBoundedMarks(QStringView text, QList<qsizetype>* from)
{
    QString kept;
    bool dropped = false;
    int marks = 0;
    for (qsizetype at = 0; at < text.size();) {
        int width = 1;
        marks = QChar::isMark(codePointAt(text, at, width)) ? marks + 1 : 0;
        if (marks > kMaxMarks && !dropped) {
            // Copied only from the first mark dropped: most texts have none.
            dropped = true;
            kept = text.left(at).toString();
            kept.reserve(text.size());
            if (from != nullptr) {
                from->reserve(text.size());
                for (qsizetype i = 0; i < at; ++i)
                    from->append(i);
            }
        } else if (marks <= kMaxMarks && dropped) {
            kept.append(text.mid(at, width));
            if (from != nullptr) {
                for (int i = 0; i < width; ++i)
                    from->append(at + i);
            }
        }
        at += width;
    }
    if (dropped)
        return kept;
    if (from != nullptr) {
        from->reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            from->append(i);
    }
    return text.toString();
}

} // namespace

qsizetype codePointStart(QStringView text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

QString boundParagraph(QStringView text, Lines lines, QList<qsizetype>* from)
{
    QList<qsizetype> keptFrom;
    const QString kept = withBoundedMarks(text, from != nullptr ? &keptFrom : nullptr);
    const bool wrap = lines == Lines::Wrap;
    const QChar added = wrap ? QChar(0x200B) : QChar(QChar::LineSeparator);
    QTextBoundaryFinder breaks;
    if (wrap)
        breaks = QTextBoundaryFinder(QTextBoundaryFinder::Line, kept);
    qsizetype nextBreak = wrap ? breaks.toNextBoundary() : -1;
    QString out;
    bool adding = false;  // out and from are written from the first break added on
    qsizetype copied = 0; // the characters of kept in out
    int run = 0;
    for (qsizetype at = 0; at < kept.size();) {
        while (nextBreak >= 0 && nextBreak < at)
            nextBreak = breaks.toNextBoundary();
        if (nextBreak == at)
            run = 0;
        int width = 1;
        const char32_t c = codePointAt(kept, at, width);
        const bool counts = wrap ? !outsideRuns(c) : !isHardBreak(c);
        if (counts && run >= kMaxRun) {
            if (!adding) {
                adding = true;
                out.reserve(kept.size() + kept.size() / kMaxRun + 1);
            }
            out.append(QStringView(kept).mid(copied, at - copied));
            if (from != nullptr) {
                for (qsizetype i = copied; i < at; ++i)
                    from->append(keptFrom.at(i));
                from->append(-1);
            }
            out.append(added);
            copied = at;
            run = 0;
        }
        if (counts)
            ++run;
        else if (!wrap)
            run = 0;
        at += width;
    }
    if (!adding) {
        if (from != nullptr)
            *from = std::move(keptFrom);
        return kept;
    }
    out.append(QStringView(kept).mid(copied));
    if (from != nullptr) {
        for (qsizetype i = copied; i < kept.size(); ++i)
            from->append(keptFrom.at(i));
    }
    return out;
}

QString boundForLayout(const QString& text, qsizetype maxCharacters)
{
    if (text.size() <= maxCharacters)
        return boundParagraph(text, Lines::Wrap);
    // The ellipsis is bounded with the text: no break comes before it.
    return boundParagraph(text.left(codePointStart(text, maxCharacters)) + QChar(0x2026), Lines::Wrap);
}

} // namespace outsidetext
