#include "ui/page_bounds.h"

#include "ui/allowed_formats.h"
#include "ui/html_syntax.h"
#include "ui/outside_text.h"

#include <QStringList>

#include <algorithm>

namespace pagebounds {

namespace {

// The directions that start an item of their own: left to right, right to left, and numbers among right-to-left
// text; 0 for a character that takes its neighbours' direction.
int directionClass(char32_t c, int before)
{
    switch (QChar::direction(c)) {
    case QChar::DirL:
        return 1;
    case QChar::DirR:
    case QChar::DirAL:
        return 2;
    case QChar::DirAN:
        return 3;
    case QChar::DirEN:
        return before == 2 || before == 3 ? 3 : 0;
    default:
        return 0;
    }
}

bool isDirectionControl(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// What Qt's reader makes a line or a block of, in a <pre> or anywhere: a new line (or a return), a line or a paragraph
// separator.
bool isSourceLineBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

double lineHeight(const QTextCharFormat& format)
{
    double pixels = kDefaultPixelSize;
    if (format.hasProperty(QTextFormat::FontPixelSize)) {
        pixels = format.intProperty(QTextFormat::FontPixelSize);
    } else if (format.hasProperty(QTextFormat::FontPointSize)) {
        pixels = format.doubleProperty(QTextFormat::FontPointSize) * 96 / 72;
    } else {
        // Qt's sizes from small to xx-large, as a heading or <font size> asks for them.
        static constexpr double kScale[] = {1, 1.2, 1.5, 2, 2.4};
        pixels *= kScale[qBound(0, format.intProperty(QTextFormat::FontSizeAdjustment), 4)];
    }
    return pixels * kLineHeight;
}

bool ItemChanges::changesAt(char32_t c)
{
    bool changed = isDirectionControl(c);
    if (const int direction = directionClass(c, m_direction); direction != 0) {
        changed = changed || (m_direction != 0 && direction != m_direction);
        m_direction = direction;
    }
    const QChar::Script script = QChar::script(c);
    if (script != QChar::Script_Common && script != QChar::Script_Inherited && script != QChar::Script_Unknown) {
        changed = changed || (m_script != QChar::Script_Unknown && script != m_script);
        m_script = script;
    }
    return changed;
}

namespace {

// Whether a tag of this name opens or closes a block of Qt's reader, so that the text after it is another paragraph.
// A tag not named here is taken to leave the paragraph as it is.
bool isBlockName(QStringView name)
{
    static const QStringList kBlocks = {
        QStringLiteral("address"), QStringLiteral("blockquote"), QStringLiteral("body"),  QStringLiteral("caption"),
        QStringLiteral("center"),  QStringLiteral("dd"),         QStringLiteral("div"),   QStringLiteral("dl"),
        QStringLiteral("dt"),      QStringLiteral("h1"),         QStringLiteral("h2"),    QStringLiteral("h3"),
        QStringLiteral("h4"),      QStringLiteral("h5"),         QStringLiteral("h6"),    QStringLiteral("hr"),
        QStringLiteral("html"),    QStringLiteral("li"),         QStringLiteral("ol"),    QStringLiteral("p"),
        QStringLiteral("pre"),     QStringLiteral("table"),      QStringLiteral("tbody"), QStringLiteral("td"),
        QStringLiteral("tfoot"),   QStringLiteral("th"),         QStringLiteral("thead"), QStringLiteral("tr"),
        QStringLiteral("ul")};
    return std::any_of(kBlocks.cbegin(), kBlocks.cend(), [name](const QString& block) { return name == block; });
}

// The characters of a picture's address in its tag (data: pictures are long): the page's picture budget bounds them.
qsizetype pictureSourceLength(const htmlsyntax::Tag& tag)
{
    qsizetype length = 0;
    if (tag.opens(u"img")) {
        for (const auto& [name, value] : tag.attributes) {
            if (name == QLatin1String("src"))
                length += value.size();
        }
    }
    return length;
}

} // namespace

qsizetype readableLength(QStringView html, QString& why)
{
    int lines = 0;
    int pictures = 0;
    qsizetype markup = 0;
    qsizetype cost = 0;
    qsizetype paragraph = 0; // the cost of the text read since the last block began
    qsizetype reread = 0;    // the cost of the paragraphs' text read again at their pictures
    int marks = 0;
    ItemChanges items;
    for (qsizetype at = 0; at < html.size();) {
        if (html.at(at) == u'<') {
            const htmlsyntax::Tag tag = htmlsyntax::tagAt(html, at);
            markup += tag.end - at - pictureSourceLength(tag);
            if (markup > kMaxMarkup) {
                why = QStringLiteral("more than %1 characters of markup, the rest not read").arg(kMaxMarkup);
                return at;
            }
            if (tag.opens(u"img")) {
                if (++pictures > kMaxReadPictures) {
                    why = QStringLiteral("more than %1 pictures, the rest not read").arg(kMaxReadPictures);
                    return at;
                }
                // The reader works out the paragraph's text so far again as it puts a picture in.
                reread += paragraph;
                if (reread > kMaxCharacters) {
                    why = QStringLiteral("more than %1 characters read again at pictures, the rest not read")
                              .arg(kMaxCharacters);
                    return at;
                }
            } else if (isBlockName(tag.name)) {
                paragraph = 0;
            }
            at = tag.end;
            continue;
        }
        const htmlsyntax::Character read = htmlsyntax::characterAt(html, at);
        const char32_t c = read.character;
        const int units = QChar::requiresSurrogates(c) ? 2 : 1;
        // One line for a return and a new line.
        const bool line = isSourceLineBreak(c) && !(c == u'\n' && at > 0 && html.at(at - 1) == u'\r');
        if (line && ++lines > kMaxReadLines) {
            why = QStringLiteral("more than %1 line breaks, the rest not read").arg(kMaxReadLines);
            return at;
        }
        // What the text costs at least, as kept: white space may be collapsed, marks past kMaxMarks dropped.
        marks = outsidetext::isAttached(c) ? marks + 1 : 0;
        if (c == QChar::ParagraphSeparator)
            paragraph = 0;
        if (!QChar::isSpace(c) && marks <= outsidetext::kMaxMarks) {
            const int charged = units + (items.changesAt(c) ? kChangeCost : 0);
            cost += charged;
            paragraph += charged;
            if (cost > kMaxCharacters) {
                why = QStringLiteral("more than %1 characters, the rest not read").arg(kMaxCharacters);
                return at;
            }
        }
        at += read.length;
    }
    return html.size();
}

bool Budget::check()
{
    if (!m_why.isEmpty())
        return false;
    if (m_cost > kMaxCharacters)
        m_why = QStringLiteral("more than %1 characters, the rest not shown").arg(kMaxCharacters);
    else if (m_lines > kMaxLines)
        m_why = QStringLiteral("more than %1 lines, the rest not shown").arg(kMaxLines);
    else if (m_height > kMaxHeight)
        m_why = QStringLiteral("higher than %1 pixels, the rest not shown").arg(qint64(kMaxHeight));
    return m_why.isEmpty();
}

void Budget::countChange(bool changed)
{
    if (changed)
        m_cost += kChangeCost;
}

bool Budget::addBlock(const QTextBlockFormat& format, const QTextCharFormat& charFormat)
{
    if (!m_why.isEmpty())
        return false;
    m_cost += 1;
    m_lines += 1;
    m_height += format.topMargin() + format.bottomMargin() + lineHeight(charFormat);
    m_piece = -1;
    m_items = ItemChanges();
    m_breaks = outsidetext::BreakFinder();
    m_run = 0;
    return check();
}

bool Budget::addTable(int cells)
{
    if (!m_why.isEmpty())
        return false;
    // A block a cell, the table's end and the block after it.
    m_cost += qsizetype(cells) + 2;
    m_lines += cells + 2;
    using namespace allowedformats;
    m_height += 2 * (kMaxFrameMargin + kMaxPadding + kMaxBorder) +
                cells * (kMaxPadding + 2 * (kMaxPadding + kMaxBorder));
    return check();
}

bool Budget::addCharacter(char32_t c, int units, int piece, double lineHeight)
{
    if (!m_why.isEmpty())
        return false;
    const bool jamo = (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
    m_cost += qsizetype(units) * m_characterCost * (jamo ? kJamoCost : 1);
    if (c == QChar::LineSeparator)
        ++m_lines;
    // However narrow its column, a line holds at least one character and what attaches to it; Qt shows a control as a
    // character of its own.
    if (!outsidetext::isAttached(c) || QChar::category(c) == QChar::Other_Control)
        m_height += lineHeight;
    if (m_breaks.breakBefore(c))
        m_run = 0;
    if (c != 0x200B && !outsidetext::isMandatoryBreak(c))
        ++m_run;
    // A change of format and one of direction or script at the same character are two items.
    countChange(m_piece >= 0 && piece != m_piece);
    m_piece = piece;
    countChange(m_items.changesAt(c));
    return check();
}

bool Budget::addPicture(double height, int piece)
{
    if (!m_why.isEmpty())
        return false;
    m_cost += 1;
    // Qt gives the line a picture does not fit on the picture's height as well as the line it moves to, and so every
    // line the run before it is broken into, white space between or not.
    if (m_breaks.breakBefore(QChar::ObjectReplacementCharacter))
        m_run = 0;
    m_height += double(2 + m_run) * height;
    ++m_run;
    countChange(m_piece >= 0 && piece != m_piece);
    m_piece = piece;
    return check();
}

} // namespace pagebounds
