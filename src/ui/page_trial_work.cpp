/*
 * Builds the request's page, gives it the request's font when that string parses, and for each
 * width in order lays it out, records its rounded-up height and paints it top to bottom in bands
 * of kPaintRows into one scratch image.
 */
#include "ui/page_trial_work.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>

namespace pagetrial {

QList<int> layOut(const Request& request)
{
    const std::unique_ptr<qAllowedDocument> page(allowedpage::build(request.html, request.origin));
    QFont font;
    if (!request.font.isEmpty() && font.fromString(request.font))
        page->setDefaultFont(font);
    int widest = 1;
    for (const int width : request.widths)
        widest = qMax(widest, width);
    // One image serves every width and band. It is sized to the widest width, and starts from 1 so
    // that an empty or non-positive width list still makes a valid image.
    QImage rows(widest, kPaintRows, QImage::Format_ARGB32_Premultiplied);
    QList<int> heights;
    for (const int width : request.widths) {
        page->setTextWidth(width);
        const int height = qCeil(page->documentLayout()->documentSize().height());
        heights.append(height);
        for (int top = 0; top < height; top += kPaintRows) {
            rows.fill(Qt::transparent);
            QPainter painter(&rows);
            painter.translate(0, -top);
            page->drawContents(&painter, QRectF(0, top, width, kPaintRows));
        }
    }
    return heights;
}

} // namespace pagetrial
