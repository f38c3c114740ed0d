#pragma once

#include "ui/allowed_formats.h"
#include "ui/allowed_page.h"

#include <QBrush>
#include <QString>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

// What no document shown for an outside page may hold, whatever the page was: checked by the allow-list's tests and
// its fuzz target alike (QtGui only).
namespace testkit {

namespace detail {

inline QString formatBreach(const QTextFormat& format)
{
    for (int property :
         {int(QTextFormat::TextToolTip), int(QTextFormat::BackgroundImageUrl), int(QTextFormat::ImageTitle),
          int(QTextFormat::FontFamily), int(QTextFormat::CssFloat), int(QTextFormat::TextOutline),
          int(QTextFormat::LineHeight), int(QTextFormat::FontLetterSpacing), int(QTextFormat::FontWordSpacing)}) {
        if (format.hasProperty(property))
            return QStringLiteral("property 0x%1 kept").arg(property, 0, 16);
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
    const QString format = formatBreach(frame->frameFormat());
    if (!format.isEmpty())
        return format;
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

} // namespace detail

// What the document holds that the allow-list does not keep, or nothing. helpPages: links to local files (help
// pages, checked against their folder by the builder) may stand.
inline QString allowedPageBreach(qAllowedDocument& document, bool helpPages = false)
{
    QString breach = detail::frameBreach(document.rootFrame());
    for (QTextBlock block = document.begin(); breach.isEmpty() && block.isValid(); block = block.next()) {
        breach = detail::formatBreach(block.blockFormat());
        if (breach.isEmpty())
            breach = detail::formatBreach(block.charFormat());
        for (QTextBlock::iterator it = block.begin(); breach.isEmpty() && !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            breach = detail::formatBreach(format);
            if (breach.isEmpty())
                breach = detail::anchorBreach(format, helpPages);
            if (breach.isEmpty() && format.isImageFormat())
                breach = detail::pictureBreach(document, format.toImageFormat());
        }
    }
    if (breach.isEmpty() && (document.pictures().count() > PagePictures::kMaxPictures ||
                             document.pictures().pixels() > PagePictures::kMaxPagePixels))
        breach = QStringLiteral("more pictures than a page may decode");
    return breach;
}

} // namespace testkit
