/*
 * Rebuilds Qt text formats from nothing, copying only a fixed set of properties from a page's
 * formats and bounding each number. Small keep helpers each copy one property, and only when the
 * source has it, clamping or filtering it on the way. The public character, block, list, table and
 * cell functions run these helpers in turn on a fresh format. Lengths pass through boundedLength,
 * and table and column widths also through columnWidth, which drops narrow constraints. A property
 * that is not copied is left unset, so Qt's default applies.
 */
#include "ui/allowed_formats.h"

#include <QBrush>
#include <QStringList>
#include <QTextLength>

#include <cmath>

namespace allowedformats {

namespace {

void keepReal(const QTextFormat& from, QTextFormat& to, int property, double low, double high)
{
    // An absent property stays absent, so Qt's default applies rather than a clamped low bound.
    if (!from.hasProperty(property))
        return;
    const double value = from.doubleProperty(property);
    // A NaN or infinite value is dropped rather than clamped to a bound.
    if (std::isfinite(value))
        to.setProperty(property, qBound(low, value, high));
}

void keepInt(const QTextFormat& from, QTextFormat& to, int property, int low, int high)
{
    if (from.hasProperty(property))
        to.setProperty(property, qBound(low, from.intProperty(property), high));
}

void keepBool(const QTextFormat& from, QTextFormat& to, int property)
{
    if (from.hasProperty(property))
        to.setProperty(property, from.boolProperty(property));
}

// A brush keeps its colour only: a texture would be a picture named by the page.
void keepColour(const QTextFormat& from, QTextFormat& to, int property)
{
    if (!from.hasProperty(property))
        return;
    const QBrush brush = from.brushProperty(property);
    // Gradient and texture brushes are dropped whole, not reduced to one of their colours.
    if (brush.style() == Qt::SolidPattern)
        to.setProperty(property, QBrush(brush.color()));
}

QTextLength boundedLength(const QTextLength& length)
{
    // Fixed lengths are clamped to 0..4096 and percentages to 0..100, so 150% becomes 100% and -5
    // px becomes 0. A variable length, or any other type, becomes a default QTextLength, which
    // sets no constraint.
    switch (length.type()) {
    case QTextLength::FixedLength:
        return QTextLength(QTextLength::FixedLength, qBound(0.0, length.rawValue(), 4096.0));
    case QTextLength::PercentageLength:
        return QTextLength(QTextLength::PercentageLength, qBound(0.0, length.rawValue(), 100.0));
    default:
        return QTextLength();
    }
}

// A column's width constraint, or none (the column takes its text's width) when it is narrower than a few characters.
QTextLength columnWidth(const QTextLength& length)
{
    const QTextLength bounded = boundedLength(length);
    // A fixed 30 px (under 40) or 5% (under 10) yields no constraint. So does a negative width,
    // because it was clamped to 0 first.
    if ((bounded.type() == QTextLength::FixedLength && bounded.rawValue() < kMinColumnWidth) ||
        (bounded.type() == QTextLength::PercentageLength && bounded.rawValue() < kMinColumnPercent))
        return QTextLength();
    return bounded;
}

void keepLength(const QTextFormat& from, QTextFormat& to, int property)
{
    if (from.hasProperty(property))
        to.setProperty(property, boundedLength(from.lengthProperty(property)));
}

void keepHorizontalAlignment(const QTextFormat& from, QTextFormat& to)
{
    // Only the horizontal bits survive: AlignRight | AlignVCenter is kept as AlignRight.
    if (from.hasProperty(QTextFormat::BlockAlignment))
        to.setProperty(QTextFormat::BlockAlignment,
                       from.intProperty(QTextFormat::BlockAlignment) & int(Qt::AlignHorizontal_Mask));
}

// The fixed-pitch families Qt's reader gives preformatted text and code; a page names no other font.
void keepFixedPitchFamily(const QTextFormat& from, QTextFormat& to)
{
    if (!from.hasProperty(QTextFormat::FontFamilies))
        return;
    const QStringList families = from.property(QTextFormat::FontFamilies).toStringList();
    // Every family must be one of these names, compared case-insensitively. A single other name
    // means no families are kept at all. An empty list passes the loop and is copied as it is.
    for (const QString& family : families) {
        const QString name = family.toLower();
        if (name != QLatin1String("monospace") && name != QLatin1String("courier new,courier") &&
            name != QLatin1String("courier new") && name != QLatin1String("courier"))
            return;
    }
    to.setProperty(QTextFormat::FontFamilies, families);
}

} // namespace

QTextCharFormat character(const QTextCharFormat& from)
{
    QTextCharFormat to;
    keepInt(from, to, QTextFormat::FontWeight, 100, 900);
    keepBool(from, to, QTextFormat::FontItalic);
    keepBool(from, to, QTextFormat::FontUnderline);
    keepInt(from, to, QTextFormat::TextUnderlineStyle, QTextCharFormat::NoUnderline,
            QTextCharFormat::SpellCheckUnderline);
    keepBool(from, to, QTextFormat::FontOverline);
    keepBool(from, to, QTextFormat::FontStrikeOut);
    keepBool(from, to, QTextFormat::FontFixedPitch);
    keepFixedPitchFamily(from, to);
    keepReal(from, to, QTextFormat::FontPointSize, kMinPointSize, kMaxPointSize);
    keepInt(from, to, QTextFormat::FontPixelSize, kMinPixelSize, kMaxPixelSize);
    keepInt(from, to, QTextFormat::FontSizeAdjustment, -2, 4);
    // The enum is clamped as an int across AlignNormal through AlignBaseline.
    keepInt(from, to, QTextFormat::TextVerticalAlignment, QTextCharFormat::AlignNormal, QTextCharFormat::AlignBaseline);
    keepColour(from, to, QTextFormat::ForegroundBrush);
    keepColour(from, to, QTextFormat::BackgroundBrush);
    // The underline colour is copied as is, with no bound.
    if (from.hasProperty(QTextFormat::TextUnderlineColor))
        to.setProperty(QTextFormat::TextUnderlineColor, from.colorProperty(QTextFormat::TextUnderlineColor));
    return to;
}

QTextBlockFormat block(const QTextBlockFormat& from)
{
    QTextBlockFormat to;
    keepHorizontalAlignment(from, to);
    // Each of the four sides is clamped to 0..kMaxBlockMargin on its own.
    for (int margin : {QTextFormat::BlockTopMargin, QTextFormat::BlockBottomMargin, QTextFormat::BlockLeftMargin,
                       QTextFormat::BlockRightMargin})
        keepReal(from, to, margin, 0, kMaxBlockMargin);
    // A negative indent would push a paragraph's start out of view.
    keepReal(from, to, QTextFormat::TextIndent, 0, 100);
    keepInt(from, to, QTextFormat::BlockIndent, 0, 8);
    // 0 means no heading; levels run up to 6.
    keepInt(from, to, QTextFormat::HeadingLevel, 0, 6);
    keepBool(from, to, QTextFormat::BlockNonBreakableLines);
    keepLength(from, to, QTextFormat::BlockTrailingHorizontalRulerWidth);
    // The range covers all three directions: left to right, right to left, and automatic.
    keepInt(from, to, QTextFormat::LayoutDirection, Qt::LeftToRight, Qt::LayoutDirectionAuto);
    keepColour(from, to, QTextFormat::BackgroundBrush);
    return to;
}

QTextListFormat list(const QTextListFormat& from)
{
    QTextListFormat to;
    // Qt reads "list-style-type: none" as undefined, which draws no marker: kept so, not turned into a disc.
    keepInt(from, to, QTextFormat::ListStyle, QTextListFormat::ListUpperRoman, QTextListFormat::ListStyleUndefined);
    // The indent is counted in indent steps, from 0 to 8.
    keepInt(from, to, QTextFormat::ListIndent, 0, 8);
    return to;
}

QTextTableFormat table(const QTextTableFormat& from, int columns, int rows)
{
    QTextTableFormat to;
    keepReal(from, to, QTextFormat::FrameBorder, 0, kMaxBorder);
    keepInt(from, to, QTextFormat::FrameBorderStyle, QTextFrameFormat::BorderStyle_None,
            QTextFrameFormat::BorderStyle_Outset);
    keepColour(from, to, QTextFormat::FrameBorderBrush);
    for (int margin : {QTextFormat::FrameMargin, QTextFormat::FrameTopMargin, QTextFormat::FrameBottomMargin,
                       QTextFormat::FrameLeftMargin, QTextFormat::FrameRightMargin})
        keepReal(from, to, margin, 0, kMaxFrameMargin);
    keepReal(from, to, QTextFormat::FramePadding, 0, kMaxPadding);
    keepReal(from, to, QTextFormat::TableCellSpacing, 0, kMaxPadding);
    keepReal(from, to, QTextFormat::TableCellPadding, 0, kMaxPadding);
    // A table narrower than a few characters a column would make every column so.
    if (from.hasProperty(QTextFormat::FrameWidth)) {
        const QTextLength width = boundedLength(from.lengthProperty(QTextFormat::FrameWidth));
        // A fixed width narrower than kMinColumnWidth per column is dropped: three columns need
        // 120 px, so 100 px is dropped. Percentages always pass this test, and columnWidth then
        // drops any under 10%.
        if (width.type() != QTextLength::FixedLength || width.rawValue() >= kMinColumnWidth * columns)
            to.setProperty(QTextFormat::FrameWidth, columnWidth(width));
    }
    keepHorizontalAlignment(from, to);
    // There can be no more header rows than the table has rows.
    keepInt(from, to, QTextFormat::TableHeaderRowCount, 0, rows);
    keepBool(from, to, QTextFormat::TableBorderCollapse);
    keepColour(from, to, QTextFormat::BackgroundBrush);
    const QList<QTextLength> widths = from.columnWidthConstraints();
    // Constraints given for a different column count are dropped whole. Otherwise each one is
    // bounded, and any that is too narrow becomes no constraint.
    if (widths.size() == columns) {
        QList<QTextLength> bounded;
        bounded.reserve(widths.size());
        for (const QTextLength& width : widths)
            bounded.append(columnWidth(width));
        to.setColumnWidthConstraints(bounded);
    }
    return to;
}

QTextTableCellFormat cell(const QTextTableCellFormat& from)
{
    QTextTableCellFormat to;
    for (int padding : {QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding,
                        QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding})
        keepReal(from, to, padding, 0, kMaxPadding);
    keepColour(from, to, QTextFormat::BackgroundBrush);
    // A cell's vertical alignment uses the same character-format property and range as text does.
    keepInt(from, to, QTextFormat::TextVerticalAlignment, QTextCharFormat::AlignNormal, QTextCharFormat::AlignBaseline);
    return to;
}

} // namespace allowedformats
