#include "ui/outside_text.h"

#include "ui/html_syntax.h"

namespace outsidetext {

namespace {

constexpr char32_t kZeroWidthSpace = 0x200B;

// White space a line breaks after: not the no-break spaces.
bool isBreakSpace(char32_t c)
{
    return c == u' ' || c == u'\t' ||
           (QChar::category(c) == QChar::Separator_Space && c != 0xA0 && c != 0x2007 && c != 0x202F);
}

// text with at most kMaxMarks attached characters in a row; from, when given, gets the index in text of each one kept.
QString withBoundedMarks(QStringView text, QList<qsizetype>* from)
{
    QString kept;
    bool dropped = false;
    int marks = 0;
    for (qsizetype at = 0; at < text.size();) {
        int width = 1;
        marks = isAttached(codePointAt(text, at, width)) ? marks + 1 : 0;
        if (marks > kMaxMarks && !dropped) {
            // Copied only from the first one dropped: most texts have none.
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

// The code points from at on that attach to the one before at, and that one.
int clusterAt(QStringView text, qsizetype at, int width)
{
    int cluster = 1;
    for (qsizetype next = at + width; next < text.size(); ++cluster) {
        int nextWidth = 1;
        if (!isAttached(codePointAt(text, next, nextWidth)))
            break;
        next += nextWidth;
    }
    return cluster;
}

} // namespace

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

qsizetype codePointStart(QStringView text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

bool isMandatoryBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

bool isLineEnd(char32_t c)
{
    return c == QChar::LineSeparator;
}

bool isAttached(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    case QChar::Other_Control:
        return c != u'\t' && !isMandatoryBreak(c);
    case QChar::Other_Format:
        return c != kZeroWidthSpace;
    default:
        return false;
    }
}

bool BreakFinder::breakBefore(char32_t c)
{
    bool opportunity = m_breakNext;
    m_breakNext = false;
    if (isAttached(c)) {
        // A mark after white space attaches to no letter: a line breaks before it, as before a letter.
        if (m_before == Before::SpaceAfterWord) {
            m_before = Before::Word;
            return true;
        }
        return opportunity;
    }
    if (c == kZeroWidthSpace || isMandatoryBreak(c)) {
        m_breakNext = true;
        m_before = Before::Other;
        return opportunity;
    }
    if (isBreakSpace(c)) {
        m_before = m_before == Before::Other ? Before::Other : Before::SpaceAfterWord;
        return opportunity;
    }
    const bool word = QChar::isLetterOrNumber(c);
    if (word && m_before == Before::SpaceAfterWord)
        opportunity = true;
    m_before = word ? Before::Word : Before::Other;
    return opportunity;
}

QString boundParagraph(QStringView text, Lines lines, QList<qsizetype>* from)
{
    QList<qsizetype> keptFrom;
    const QString kept = withBoundedMarks(text, from != nullptr ? &keptFrom : nullptr);
    const bool wrap = lines == Lines::Wrap;
    const QChar added = wrap ? QChar(kZeroWidthSpace) : QChar(QChar::LineSeparator);
    BreakFinder breaks;
    QString out;
    bool adding = false;  // out and from are written from the first break added on
    qsizetype copied = 0; // the characters of kept in out
    int run = 0;          // the characters since the last break opportunity (wrap) or line break
    // Adds a break before kept[at].
    const auto addBreak = [&](qsizetype at, QChar brk) {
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
        out.append(brk);
        copied = at;
        run = 0;
    };
    for (qsizetype at = 0; at < kept.size();) {
        int width = 1;
        const char32_t c = codePointAt(kept, at, width);
        // A run counts what stands on a line between two breaks: a wrapping paragraph breaks after a mandatory break
        // or a zero width space, one that may not wrap only at a line separator.
        const bool counts = wrap ? c != kZeroWidthSpace && !isMandatoryBreak(c) : !isLineEnd(c);
        BreakFinder next = breaks;
        if (wrap && next.breakBefore(c)) {
            run = 0;
        } else if (counts && !isAttached(c) && run > 0 && run + clusterAt(kept, at, width) > kMaxRun) {
            addBreak(at, added);
            if (wrap) {
                next = breaks;
                next.breakBefore(kZeroWidthSpace);
                next.breakBefore(c);
            }
        }
        breaks = next;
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

QString boundRichForLayout(const QString& text, qsizetype maxCharacters)
{
    // The text in units, read as Qt's reader reads it (htmlsyntax): a tag, a character reference or a character (a
    // surrogate pair one unit). Each unit but a tag shows as the character it is or stands for.
    struct Unit
    {
        qsizetype start;
        qsizetype end;
        qsizetype shown; // its index in words, or -1 for a tag
    };
    QList<Unit> units;
    QString words;
    bool cut = false;
    // Tags count towards the cut too, so a text of tags alone stays bounded.
    const qsizetype maxLength = 4 * maxCharacters;
    for (qsizetype at = 0; at < text.size();) {
        if (at >= maxLength) {
            cut = true;
            break;
        }
        const QChar c = text.at(at);
        if (c != u'<' && words.size() >= maxCharacters) {
            cut = true;
            break;
        }
        if (c == u'<') {
            const qsizetype end = htmlsyntax::tagAt(text, at).end;
            units.append({at, end, -1});
            at = end;
            continue;
        }
        const htmlsyntax::Character read = htmlsyntax::characterAt(text, at);
        units.append({at, at + read.length, words.size()});
        words.append(QString::fromUcs4(&read.character, 1));
        at += read.length;
    }
    if (cut)
        words.append(QChar(0x2026));
    QList<qsizetype> from;
    const QString shown = boundParagraph(words, Lines::Wrap, &from);
    // For each character of words, whether it was kept and whether a break was added before it.
    QList<char> kept(words.size() + 1, 0);
    bool breakNext = false;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (from.at(i) < 0) {
            breakNext = true;
            continue;
        }
        kept[from.at(i)] = breakNext ? 2 : 1;
        breakNext = false;
    }
    QString out;
    out.reserve(text.size() + shown.size() - words.size() + 1);
    for (const Unit& unit : std::as_const(units)) {
        if (unit.shown >= 0 && kept.at(unit.shown) == 0)
            continue;
        if (unit.shown >= 0 && kept.at(unit.shown) == 2)
            out.append(QChar(kZeroWidthSpace));
        out.append(QStringView(text).mid(unit.start, unit.end - unit.start));
    }
    if (cut) {
        if (kept.at(words.size() - 1) == 2)
            out.append(QChar(kZeroWidthSpace));
        out.append(QChar(0x2026));
    }
    return out;
}

} // namespace outsidetext
