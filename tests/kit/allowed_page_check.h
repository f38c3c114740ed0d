#pragma once

#include "ui/allowed_formats.h"
#include "ui/allowed_page.h"
#include "ui/outside_text.h"
#include "ui/page_bounds.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QSet>
#include <QString>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextOption>
#include <QTextTable>

#include <initializer_list>

// What no document shown for an outside page may hold, whatever the page was: checked by the allow-list's tests and
// its fuzz target alike (QtGui only). Every property of every format in the document must be one the allow-list
// keeps for a format of its kind, so a property it starts to let through unnamed is a breach too.
namespace testkit {

namespace detail {

using Properties = std::initializer_list<int>;

// Of text: what allowedformats::character keeps.
inline constexpr Properties kCharacterProperties = {
    QTextFormat::FontWeight,         QTextFormat::FontItalic,         QTextFormat::FontUnderline,
    QTextFormat::TextUnderlineStyle, QTextFormat::FontOverline,       QTextFormat::FontStrikeOut,
    QTextFormat::FontFixedPitch,     QTextFormat::FontFamilies,       QTextFormat::FontPointSize,
    QTextFormat::FontPixelSize,      QTextFormat::FontSizeAdjustment, QTextFormat::TextVerticalAlignment,
    QTextFormat::ForegroundBrush,    QTextFormat::BackgroundBrush,    QTextFormat::TextUnderlineColor};
// Of a link the builder keeps.
inline constexpr Properties kAnchorProperties = {QTextFormat::IsAnchor, QTextFormat::AnchorHref};
// Of a picture the builder decoded.
inline constexpr Properties kImageProperties = {QTextFormat::ObjectType, QTextFormat::ImageName,
                                                QTextFormat::ImageWidth, QTextFormat::ImageHeight};
// Of a table cell (Qt keeps it as the character format of the cell's first position, with its table's index).
inline constexpr Properties kCellProperties = {QTextFormat::ObjectType,           QTextFormat::ObjectIndex,
                                               QTextFormat::TableCellRowSpan,     QTextFormat::TableCellColumnSpan,
                                               QTextFormat::TableCellTopPadding,  QTextFormat::TableCellBottomPadding,
                                               QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding};
// Of a paragraph: what allowedformats::block keeps, and the list it is in.
inline constexpr Properties kBlockProperties = {QTextFormat::BlockAlignment,
                                                QTextFormat::BlockTopMargin,
                                                QTextFormat::BlockBottomMargin,
                                                QTextFormat::BlockLeftMargin,
                                                QTextFormat::BlockRightMargin,
                                                QTextFormat::TextIndent,
                                                QTextFormat::BlockIndent,
                                                QTextFormat::HeadingLevel,
                                                QTextFormat::BlockNonBreakableLines,
                                                QTextFormat::BlockTrailingHorizontalRulerWidth,
                                                QTextFormat::LayoutDirection,
                                                QTextFormat::BackgroundBrush,
                                                QTextFormat::ObjectIndex};
// Of a list: what allowedformats::list keeps.
inline constexpr Properties kListProperties = {QTextFormat::ListStyle, QTextFormat::ListIndent};
// Of a table: what allowedformats::table keeps, and what the table itself sets.
inline constexpr Properties kTableProperties = {QTextFormat::FrameBorder,
                                                QTextFormat::FrameBorderStyle,
                                                QTextFormat::FrameBorderBrush,
                                                QTextFormat::FrameMargin,
                                                QTextFormat::FrameTopMargin,
                                                QTextFormat::FrameBottomMargin,
                                                QTextFormat::FrameLeftMargin,
                                                QTextFormat::FrameRightMargin,
                                                QTextFormat::FramePadding,
                                                QTextFormat::TableCellSpacing,
                                                QTextFormat::TableCellPadding,
                                                QTextFormat::FrameWidth,
                                                QTextFormat::BlockAlignment,
                                                QTextFormat::TableHeaderRowCount,
                                                QTextFormat::TableBorderCollapse,
                                                QTextFormat::BackgroundBrush,
                                                QTextFormat::TableColumnWidthConstraints,
                                                QTextFormat::TableColumns,
                                                QTextFormat::ObjectType};
// Of the document's own frame: Qt's defaults for every frame.
inline constexpr Properties kRootFrameProperties = {QTextFormat::FrameMargin,       QTextFormat::FrameTopMargin,
                                                    QTextFormat::FrameBottomMargin, QTextFormat::FrameLeftMargin,
                                                    QTextFormat::FrameRightMargin,  QTextFormat::FrameBorderBrush,
                                                    QTextFormat::FrameBorderStyle};

inline bool holds(Properties properties, int property)
{
    for (int kept : properties) {
        if (kept == property)
            return true;
    }
    return false;
}

// Whether the allow-list keeps property on a format such as format.
inline bool kept(const QTextFormat& format, int property)
{
    switch (format.type()) {
    case QTextFormat::CharFormat:
        if (format.isImageFormat())
            return holds(kCharacterProperties, property) || holds(kImageProperties, property);
        if (format.isTableCellFormat())
            return holds(kCharacterProperties, property) || holds(kCellProperties, property);
        return holds(kCharacterProperties, property) || holds(kAnchorProperties, property);
    case QTextFormat::BlockFormat:
        return holds(kBlockProperties, property);
    case QTextFormat::ListFormat:
        return holds(kListProperties, property);
    case QTextFormat::FrameFormat:
        return format.isTableFormat() ? holds(kTableProperties, property) : holds(kRootFrameProperties, property);
    default:
        return false;
    }
}

inline QString formatBreach(const QTextFormat& format)
{
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        if (!kept(format, it.key()))
            return QStringLiteral("property 0x%1 kept on a format of type %2").arg(it.key(), 0, 16).arg(format.type());
    }
    for (int property :
         {int(QTextFormat::BackgroundBrush), int(QTextFormat::ForegroundBrush), int(QTextFormat::FrameBorderBrush)}) {
        if (format.hasProperty(property) && format.brushProperty(property).style() != Qt::SolidPattern)
            return QStringLiteral("a brush that is no plain colour");
    }
    for (const QString& family : format.property(QTextFormat::FontFamilies).toStringList()) {
        if (!family.toLower().contains(QLatin1String("mono")) && !family.toLower().contains(QLatin1String("courier")))
            return QStringLiteral("a font family kept: ") + family;
    }
    if (format.doubleProperty(QTextFormat::FontPointSize) > allowedformats::kMaxPointSize ||
        format.intProperty(QTextFormat::FontPixelSize) > allowedformats::kMaxPixelSize ||
        format.intProperty(QTextFormat::FontSizeAdjustment) > 4)
        return QStringLiteral("a font over the largest size");
    for (int property :
         {int(QTextFormat::TextIndent), int(QTextFormat::BlockLeftMargin), int(QTextFormat::BlockRightMargin),
          int(QTextFormat::BlockTopMargin), int(QTextFormat::BlockBottomMargin), int(QTextFormat::FrameLeftMargin),
          int(QTextFormat::FrameRightMargin), int(QTextFormat::FrameTopMargin), int(QTextFormat::FrameBottomMargin)}) {
        if (format.doubleProperty(property) < 0)
            return QStringLiteral("a negative indent or margin");
    }
    return QString();
}

inline QString anchorBreach(const QTextCharFormat& format, bool helpPages)
{
    const QUrl href(format.anchorHref());
    const QString scheme = href.scheme().toLower();
    if (format.anchorHref().isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        (helpPages && scheme == QLatin1String("file")))
        return QString();
    return QStringLiteral("a link to ") + format.anchorHref();
}

inline QString pictureBreach(const QTextDocument& document, const QTextImageFormat& format)
{
    const QVariant held = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (held.typeId() != QMetaType::QImage || held.value<QImage>().isNull())
        return QStringLiteral("a picture without its image: ") + format.name();
    const QImage image = held.value<QImage>();
    if (image.width() > PagePictures::kMaxSide || image.height() > PagePictures::kMaxSide)
        return QStringLiteral("a picture over the largest size");
    return QString();
}

inline int tableDepth(const QTextFrame* frame)
{
    int depth = 0;
    for (; frame != nullptr; frame = frame->parentFrame()) {
        if (qobject_cast<const QTextTable*>(frame) != nullptr)
            ++depth;
    }
    return depth;
}

inline QString frameBreach(const QTextFrame* frame)
{
    const auto* table = qobject_cast<const QTextTable*>(frame);
    if (table == nullptr && frame->parentFrame() != nullptr)
        return QStringLiteral("a frame that is no table");
    if (table != nullptr && qint64(table->rows()) * table->columns() > allowedpage::kMaxTableCells)
        return QStringLiteral("a table of more cells than allowed");
    if (tableDepth(frame) > allowedpage::kMaxTableDepth)
        return QStringLiteral("tables nested deeper than allowed");
    for (const QTextFrame* child : frame->childFrames()) {
        const QString breach = frameBreach(child);
        if (!breach.isEmpty())
            return breach;
    }
    return QString();
}

// What of a paragraph's text Qt could not lay out in linear time: more than outsidetext::kMaxMarks marks or controls
// in a row; in a paragraph that wraps, more than outsidetext::kMaxRun characters between two break opportunities (a
// zero width space, a line break, white space between letters or digits: outsidetext::BreakFinder); in one that may
// not wrap, a line of more than outsidetext::kMaxRun characters.
inline QString layoutBreach(const QTextBlock& block)
{
    const QString text = block.text();
    const bool wraps = !block.blockFormat().nonBreakableLines();
    outsidetext::BreakFinder breaks;
    int marks = 0;
    int run = 0;
    for (qsizetype at = 0; at < text.size();) {
        int width = 1;
        const char32_t c = outsidetext::codePointAt(text, at, width);
        marks = outsidetext::isAttached(c) ? marks + 1 : 0;
        if (marks > outsidetext::kMaxMarks)
            return QStringLiteral("more than %1 marks or controls in a row").arg(outsidetext::kMaxMarks);
        if (wraps && breaks.breakBefore(c))
            run = 0;
        // Qt ends a line whatever the paragraph at a line separator alone (not at a form feed or a vertical tab).
        if (wraps ? outsidetext::isMandatoryBreak(c) : c == QChar::LineSeparator) {
            if (!wraps)
                run = 0;
        } else if (!wraps || c != 0x200B) {
            ++run;
        }
        if (run > outsidetext::kMaxRun)
            return QStringLiteral("%1 characters without a break at %2").arg(run).arg(at);
        at += width;
    }
    return QString();
}

// The strong direction of c (1 left to right, 2 right to left), or 0.
inline int strongDirection(char32_t c)
{
    const QChar::Direction direction = QChar::direction(c);
    if (direction == QChar::DirL)
        return 1;
    return direction == QChar::DirR || direction == QChar::DirAL ? 2 : 0;
}

// What the page's text holds past pagebounds: characters, with each change of format or of strong direction within a
// paragraph at pagebounds::kChangeCost, and lines (blocks and line separators).
inline QString pageBoundsBreach(const QTextDocument& document)
{
    qsizetype cost = document.characterCount();
    qsizetype lines = document.blockCount();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        int direction = 0;
        int fragments = 0;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat())
                ++fragments;
        }
        cost += qsizetype(qMax(0, fragments - 1)) * pagebounds::kChangeCost;
        const QString text = block.text();
        for (qsizetype at = 0; at < text.size();) {
            int width = 1;
            const char32_t c = outsidetext::codePointAt(text, at, width);
            if (c == QChar::LineSeparator)
                ++lines;
            if (const int strong = strongDirection(c); strong != 0) {
                if (direction != 0 && strong != direction)
                    cost += pagebounds::kChangeCost;
                direction = strong;
            }
            at += width;
        }
    }
    if (cost > pagebounds::kMaxCharacters + 1)
        return QStringLiteral("%1 characters and changes, more than a page may hold").arg(cost);
    if (lines > pagebounds::kMaxLines)
        return QStringLiteral("%1 lines, more than a page may hold").arg(lines);
    return QString();
}

} // namespace detail

// The narrowest a pane shows a page at, in pixels.
inline constexpr qreal kNarrowestPane = 200;

// The height of the document as a pane lays it out at width (wrapping anywhere a word does not fit), or a breach
// when it is over pagebounds::kMaxHeight. Lays the document out.
inline QString heightBreach(QTextDocument& document, qreal width = kNarrowestPane)
{
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setTextWidth(width);
    const qreal height = document.documentLayout()->documentSize().height();
    if (height > pagebounds::kMaxHeight)
        return QStringLiteral("%1 px high at %2 px, higher than a page may be").arg(height).arg(width);
    return QString();
}

// What the document holds that the allow-list does not keep, or nothing. helpPages: links to local files (help
// pages, checked against their folder by the builder) may stand.
inline QString allowedPageBreach(qAllowedDocument& document, bool helpPages = false)
{
    QString breach = detail::frameBreach(document.rootFrame());
    const QList<QTextFormat> formats = document.allFormats();
    for (qsizetype i = 0; breach.isEmpty() && i < formats.size(); ++i)
        breach = detail::formatBreach(formats.at(i));
    for (QTextBlock block = document.begin(); breach.isEmpty() && block.isValid(); block = block.next()) {
        breach = detail::layoutBreach(block);
        for (QTextBlock::iterator it = block.begin(); breach.isEmpty() && !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            breach = detail::anchorBreach(format, helpPages);
            if (breach.isEmpty() && format.isImageFormat())
                breach = detail::pictureBreach(document, format.toImageFormat());
        }
    }
    if (breach.isEmpty())
        breach = detail::pageBoundsBreach(document);
    if (breach.isEmpty() && (document.pictures().count() > PagePictures::kMaxPictures ||
                             document.pictures().pixels() > PagePictures::kMaxPagePixels))
        breach = QStringLiteral("more pictures than a page may decode");
    return breach;
}

} // namespace testkit
