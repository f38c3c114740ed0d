#include "ui/allowed_page.h"

#include "ui/allowed_formats.h"
#include "ui/doc_file.h"
#include "ui/html_reading.h"
#include "ui/outside_text.h"
#include "ui/page_bounds.h"
#include "ui/page_links.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

// The document Qt reads a page into. It loads nothing; what the page asks for while it is read (a style sheet, a
// picture behind the text) is noted as not kept.
class ReadingDocument : public QTextDocument
{
public:
    explicit ReadingDocument(qAllowedDocument& shown)
        : m_shown(shown)
    {
        setUndoRedoEnabled(false);
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == StyleSheetResource)
            m_shown.refuse(QStringLiteral("style sheet"), QStringLiteral("not kept"), name.toString());
        else
            m_shown.refuse(QStringLiteral("picture"), QStringLiteral("behind the text"), name.toString());
        return QVariant();
    }

private:
    qAllowedDocument& m_shown;
};

QStringList canonicalFolders(const QStringList& folders)
{
    QStringList found;
    for (const QString& folder : folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty())
            found.append(canonical);
    }
    return found;
}

// Holds a picture given one side alone, which Qt scales the other with, to PagePictures::kMaxSide: one a pixel wide
// given a width of 2,048 would be 4 million pixels high, one a pixel high given that height as wide. Returns whether
// the format changed.
bool heldToLargestSide(QTextImageFormat& format, const QImage& image)
{
    const bool width = format.hasProperty(QTextFormat::ImageWidth);
    const bool height = format.hasProperty(QTextFormat::ImageHeight);
    if (width == height || image.isNull())
        return false;
    const double given = width ? format.width() : format.height();
    const double scaled = width ? given * image.height() / image.width() : given * image.width() / image.height();
    if (scaled <= PagePictures::kMaxSide)
        return false;
    const double held = qMax(1.0, given * PagePictures::kMaxSide / scaled);
    format.setWidth(width ? held : PagePictures::kMaxSide);
    format.setHeight(width ? PagePictures::kMaxSide : held);
    return true;
}

// The length of text's start that holds at most characters characters a paragraph keeps (outsidetext drops the
// marks past kMaxMarks in a row).
qsizetype keptLength(QStringView text, qsizetype characters)
{
    int marks = 0;
    qsizetype kept = 0;
    for (qsizetype at = 0; at < text.size();) {
        int width = 1;
        marks = outsidetext::isAttached(outsidetext::codePointAt(text, at, width)) ? marks + 1 : 0;
        if (marks <= outsidetext::kMaxMarks && ++kept > characters)
            return at;
        at += width;
    }
    return text.size();
}

bool isScheme(const QUrl& url, const char* scheme)
{
    return url.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0;
}

// Copies what the allow-list keeps of a document Qt read into the document shown, block by block.
class Builder
{
public:
    Builder(const QTextDocument& source, qAllowedDocument& shown, const PageOrigin& origin)
        : m_source(source)
        , m_shown(shown)
        , m_origin(origin)
        , m_folders(canonicalFolders(origin.folders))
        , m_cursor(&shown)
    {
    }

    void run() { copyContents(m_source.rootFrame()->begin(), 0); }

private:
    void copyContents(QTextFrame::iterator it, int depth);
    void copyFrame(QTextFrame* frame, int depth);
    void copyTable(QTextTable* from, int depth);
    void copyTextOf(const QTextFrame* frame);
    void copyBlock(const QTextBlock& block);
    void collectFragment(const QTextFragment& fragment);
    void writePieces(outsidetext::Lines lines, const QTextCharFormat& blockCharFormat);
    void refuseTheRest();
    double pictureHeight(QTextImageFormat& format) const;
    QTextCharFormat textFormat(const QTextCharFormat& from);
    QString pictureName(const QString& written);
    QString decodedPicture(const QString& written, const QUrl& name, QString& key);

    const QTextDocument& m_source;
    qAllowedDocument& m_shown;
    const PageOrigin& m_origin;
    const QStringList m_folders;
    QTextCursor m_cursor;
    bool m_atContainerStart = true; // the cursor stands in the empty block a container starts with
    // What a block shows, piece by piece (a picture: its object replacement characters), before it is bounded for
    // layout as a whole.
    struct Piece
    {
        QString text;
        QTextCharFormat format;
        bool picture = false;
        double height = 0; // of a line of its text, or of its picture
    };
    QList<Piece> m_pieces;
    pagebounds::Budget m_budget;
    bool m_full = false; // the page was cut at a bound
    QHash<const QTextList*, QTextList*> m_lists;
    QHash<QString, QString> m_pictures; // by the file, data or web address: the name in the shown document, or ""
    QHash<QString, QString> m_links;    // by the address as written: the one kept, or ""
};

void Builder::copyContents(QTextFrame::iterator it, int depth)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame())
            copyFrame(frame, depth);
        else
            copyBlock(it.currentBlock());
    }
}

void Builder::copyFrame(QTextFrame* frame, int depth)
{
    if (m_full)
        return;
    // Qt lays a table's cells out again at every level it is nested in.
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table != nullptr && depth < allowedpage::kMaxTableDepth &&
        qint64(table->rows()) * table->columns() <= allowedpage::kMaxTableCells)
        copyTable(table, depth + 1);
    else
        copyTextOf(frame);
}

void Builder::copyTable(QTextTable* from, int depth)
{
    const int rows = from->rows();
    const int columns = from->columns();
    if (!m_budget.addTable(rows * columns)) {
        refuseTheRest();
        return;
    }
    QTextTable* to = m_cursor.insertTable(rows, columns, allowedformats::table(from->format(), columns, rows));
    m_budget.setInTable(true);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = from->cellAt(row, column);
            if (cell.row() == row && cell.column() == column && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
                to->mergeCells(row, column, cell.rowSpan(), cell.columnSpan());
        }
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = from->cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            QTextTableCell target = to->cellAt(row, column);
            target.setFormat(allowedformats::cell(cell.format().toTableCellFormat()));
            m_cursor = target.firstCursorPosition();
            m_atContainerStart = true;
            copyContents(cell.begin(), depth);
        }
    }
    m_budget.setInTable(depth > 1);
    // On in the block that follows every table.
    m_cursor = to->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_atContainerStart = true;
}

void Builder::copyTextOf(const QTextFrame* frame)
{
    // Block after block in the document's order, whatever frames they lie in: no depth, no recursion.
    for (QTextBlock block = m_source.findBlock(frame->firstPosition());
         block.isValid() && block.position() <= frame->lastPosition(); block = block.next()) {
        if (block.length() > 1)
            copyBlock(block);
    }
}

void Builder::copyBlock(const QTextBlock& block)
{
    if (m_full)
        return;
    const QTextBlockFormat format = allowedformats::block(block.blockFormat());
    const QTextCharFormat charFormat = allowedformats::character(block.charFormat());
    if (!m_budget.addBlock(format, charFormat)) {
        refuseTheRest();
        return;
    }
    if (m_atContainerStart) {
        // Merged, not set: the first block of a table cell carries the cell's own format (its spans) as its
        // character format.
        m_cursor.setBlockFormat(format);
        m_cursor.mergeBlockCharFormat(charFormat);
        m_atContainerStart = false;
    } else {
        m_cursor.insertBlock(format, charFormat);
    }
    if (QTextList* list = block.textList()) {
        QTextList*& shown = m_lists[list];
        if (shown == nullptr)
            shown = m_cursor.createList(allowedformats::list(list->format()));
        else
            shown->add(m_cursor.block());
    }
    m_pieces.clear();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        collectFragment(it.fragment());
    writePieces(format.nonBreakableLines() ? outsidetext::Lines::NoWrap : outsidetext::Lines::Wrap, charFormat);
}

void Builder::collectFragment(const QTextFragment& fragment)
{
    const QTextCharFormat from = fragment.charFormat();
    const QString text = fragment.text();
    if (from.isImageFormat()) {
        const QTextImageFormat image = from.toImageFormat();
        const QString name = pictureName(image.name());
        if (name.isEmpty())
            return;
        QTextImageFormat to;
        to.merge(allowedformats::character(from));
        to.setName(name);
        if (image.hasProperty(QTextFormat::ImageWidth))
            to.setWidth(qBound(1.0, image.width(), double(PagePictures::kMaxSide)));
        if (image.hasProperty(QTextFormat::ImageHeight))
            to.setHeight(qBound(1.0, image.height(), double(PagePictures::kMaxSide)));
        const double height = pictureHeight(to);
        const qsizetype count = text.count(QChar::ObjectReplacementCharacter);
        if (count > 0)
            m_pieces.append({QString(count, QChar::ObjectReplacementCharacter), to, true, height});
        return;
    }
    QString words = text;
    words.remove(QChar::ObjectReplacementCharacter);
    if (words.isEmpty())
        return;
    const QTextCharFormat format = textFormat(from);
    m_pieces.append({words, format, false, pagebounds::lineHeight(format)});
}

// The height a picture shows at. One given a width or a height alone is scaled to it, as Qt scales it: held to the
// largest side (heldToLargestSide). A picture from the web is not here yet: a height it is given, or the largest side.
double Builder::pictureHeight(QTextImageFormat& format) const
{
    const QImage image = m_shown.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    if (image.isNull() || image == qAllowedDocument::placeholder())
        return format.hasProperty(QTextFormat::ImageHeight) ? format.height() : PagePictures::kMaxSide;
    heldToLargestSide(format, image);
    if (format.hasProperty(QTextFormat::ImageHeight))
        return format.height();
    if (format.hasProperty(QTextFormat::ImageWidth))
        return format.width() * image.height() / image.width();
    return image.height();
}

void Builder::refuseTheRest()
{
    m_full = true;
    m_shown.refuse(QStringLiteral("page"), m_budget.why(), m_origin.page.toString());
}

// Writes the block's pieces bounded for layout as one paragraph (outsidetext), as far as the page's bounds let it.
// Each character goes with the piece it came from, a break added with the piece before it.
void Builder::writePieces(outsidetext::Lines lines, const QTextCharFormat& blockCharFormat)
{
    QString whole;
    for (const Piece& piece : std::as_const(m_pieces))
        whole += piece.text;
    if (whole.isEmpty())
        return;
    // What cannot fit is not bounded either: every character kept costs one at least (marks past the bound are
    // dropped, so they do not count: cut at them, the page lost its rest without a refusal).
    whole.truncate(keptLength(whole, pagebounds::kMaxCharacters + 2));
    QList<qsizetype> from;
    const QString shown = outsidetext::boundParagraph(whole, lines, &from);
    // The piece of each character shown, and as much as the bounds let through.
    QList<int> pieceOf(shown.size());
    qsizetype end = shown.size();
    {
        int piece = 0;
        qsizetype pieceEnd = m_pieces.first().text.size(); // in whole
        for (qsizetype at = 0; at < shown.size();) {
            for (; from.at(at) >= pieceEnd; pieceEnd += m_pieces.at(piece).text.size())
                ++piece;
            int width = 1;
            const char32_t c = outsidetext::codePointAt(shown, at, width);
            const Piece& current = m_pieces.at(piece);
            const bool fits = current.picture && c == QChar::ObjectReplacementCharacter
                                  ? m_budget.addPicture(current.height, piece)
                                  : m_budget.addCharacter(c, width, piece, current.height);
            if (!fits) {
                end = at;
                break;
            }
            for (int i = 0; i < width; ++i)
                pieceOf[at + i] = piece;
            at += width;
        }
    }
    if (m_budget.passed())
        refuseTheRest();
    qsizetype start = 0; // of the characters of the current piece in shown
    const auto write = [&](qsizetype to) {
        const Piece& current = m_pieces.at(pieceOf.at(start));
        const QStringView text = QStringView(shown).mid(start, to - start);
        if (!current.picture) {
            m_cursor.insertText(text.toString(), current.format);
            return;
        }
        for (const QChar c : text) {
            if (c == QChar::ObjectReplacementCharacter)
                m_cursor.insertImage(current.format.toImageFormat());
            else
                m_cursor.insertText(QString(c), blockCharFormat);
        }
    };
    for (qsizetype at = 1; at < end; ++at) {
        if (pieceOf.at(at) != pieceOf.at(start)) {
            write(at);
            start = at;
        }
    }
    if (end > start)
        write(end);
}

QTextCharFormat Builder::textFormat(const QTextCharFormat& from)
{
    QTextCharFormat to = allowedformats::character(from);
    const QString href = from.isAnchor() ? from.anchorHref() : QString();
    if (href.isEmpty())
        return to;
    auto known = m_links.constFind(href);
    if (known == m_links.constEnd()) {
        QString why;
        const QUrl target = pagelinks::target(href, m_origin.page, m_folders, why);
        if (target.isEmpty())
            m_shown.refuse(QStringLiteral("link"), why, href);
        known = m_links.insert(href, target.toString(QUrl::FullyEncoded));
    }
    if (!known->isEmpty()) {
        to.setAnchor(true);
        to.setAnchorHref(*known);
    } else {
        // Words whose link leads nowhere read as the text around them, not as a link that does nothing when clicked:
        // without the underline and colour Qt's reader gives every link.
        to.clearProperty(QTextFormat::FontUnderline);
        to.clearProperty(QTextFormat::TextUnderlineStyle);
        to.clearForeground();
    }
    return to;
}

QString Builder::pictureName(const QString& written)
{
    const QUrl name(written);
    QString key;
    const QString refused = decodedPicture(written, name, key);
    if (!refused.isEmpty())
        m_shown.refuse(QStringLiteral("picture"), refused, written);
    return key.isEmpty() ? QString() : m_pictures.value(key);
}

// Finds what written leads to (key: the canonical file, the data or the web address) and decodes it once; returns
// why it is refused, or nothing when it is shown (or was refused before under another name).
QString Builder::decodedPicture(const QString& written, const QUrl& name, QString& key)
{
    // Qt's picture handler takes ":/..." for the program's own resources.
    if (written.startsWith(QLatin1Char(':')) || isScheme(name, "qrc"))
        return QStringLiteral("a resource of the program");
    if (!name.isValid() || written.contains(QChar(0)))
        return QStringLiteral("malformed name");
    bool web = false;
    if (isScheme(name, "data")) {
        key = written;
    } else {
        // Without a page (a text of no file) a path is taken from the root, never from the working folder.
        const QUrl address = (m_origin.page.isEmpty() ? QUrl(QStringLiteral("file:///")) : m_origin.page)
                                 .resolved(name);
        if (pagelinks::isWebLink(address)) {
            if (!m_origin.webPictures)
                return QStringLiteral("a web address");
            key = address.toString(QUrl::FullyEncoded);
            web = true;
        } else if (address.isLocalFile()) {
            key = QFileInfo(address.toLocalFile()).canonicalFilePath();
            if (key.isEmpty())
                return QStringLiteral("missing");
            if (docfile::folderHolding(m_folders, key).isEmpty()) {
                key.clear();
                return QStringLiteral("outside the documentation folder");
            }
        } else {
            return QStringLiteral("not a local file");
        }
    }
    if (m_pictures.contains(key))
        return QString();
    const QString shownName = QStringLiteral("picture:%1").arg(m_pictures.size());
    if (web) {
        // Until it arrives (if it does) the picture shows as an empty placeholder.
        m_shown.addResource(QTextDocument::ImageResource, QUrl(shownName), qAllowedDocument::placeholder());
        m_shown.expectWebPicture(shownName, QUrl(key));
        m_pictures.insert(key, shownName);
        return QString();
    }
    QString why;
    // The file opened is the canonical one checked above, not the name as written.
    const QImage image = isScheme(name, "data") ? m_shown.pictures().readData(name, why)
                                                : m_shown.pictures().readFile(key, why);
    m_pictures.insert(key, image.isNull() ? QString() : shownName);
    if (!image.isNull())
        m_shown.addResource(QTextDocument::ImageResource, QUrl(shownName), image);
    return why;
}

} // namespace

qAllowedDocument::qAllowedDocument(QObject* parent)
    : QTextDocument(parent)
{
    setUndoRedoEnabled(false);
}

void qAllowedDocument::refuse(const QString& what, const QString& why, const QString& name)
{
    // Once a name and reason, however often the page names it.
    const QString key = what + QLatin1Char('\n') + why + QLatin1Char('\n') + name;
    if (m_refused.contains(key))
        return;
    m_refused.insert(key);
    m_refusals.append({what, why, name});
}

void qAllowedDocument::addWebPicture(const QString& name, const QImage& image)
{
    addResource(ImageResource, QUrl(name), image);
    if (image.isNull())
        return;
    struct Held
    {
        int position;
        int length;
        QTextImageFormat format;
    };
    QList<Held> held; // changed once found: a format set splits and merges the fragments walked
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (format.isImageFormat() && format.name() == name && heldToLargestSide(format, image))
                held.append({fragment.position(), fragment.length(), format});
        }
    }
    for (const Held& picture : std::as_const(held)) {
        QTextCursor cursor(this);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

QImage qAllowedDocument::placeholder()
{
    static const QImage image = [] {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }();
    return image;
}

QVariant qAllowedDocument::loadResource(int, const QUrl&)
{
    return placeholder();
}

namespace allowedpage {

qAllowedDocument* build(const QString& html, const PageOrigin& origin, QObject* parent)
{
    auto* shown = new qAllowedDocument(parent);
    QString why;
    const std::optional<QString> text = htmlreading::bounded(html, why);
    if (!text) {
        shown->refuse(QStringLiteral("page"), why, origin.page.toString());
        return shown;
    }
    // Qt's reader is given no more than the page could keep: it makes a block of every line of a <pre> and works out
    // the breaks of every item of text as it reads it, however much of it is kept.
    QString unread;
    const qsizetype readable = pagebounds::readableLength(*text, unread);
    if (!unread.isEmpty())
        shown->refuse(QStringLiteral("page"), unread, origin.page.toString());
    ReadingDocument source(*shown);
    source.setHtml(text->left(readable));
    Builder(source, *shown, origin).run();
    return shown;
}

QString plainText(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return outsidetext::boundForLayout(text);
    QString why;
    const std::optional<QString> bounded = htmlreading::bounded(text, why);
    if (!bounded)
        return QString();
    qAllowedDocument ignored;
    ReadingDocument source(ignored);
    source.setHtml(*bounded);
    QString words = source.toPlainText();
    words.remove(QChar::ObjectReplacementCharacter);
    return outsidetext::boundForLayout(words.trimmed());
}

QString plainToolTip(const QString& text)
{
    return Qt::convertFromPlainText(outsidetext::boundForLayout(text), Qt::WhiteSpaceNormal);
}

} // namespace allowedpage
