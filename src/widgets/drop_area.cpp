/*
 * Shows a placeholder on a dark background until something is dragged over, then highlights and
 * emits changed with the drag's data. On a drop it shows the content of the first format present,
 * in the order image, HTML, plain text, URLs, and emits dropFile with the label's text. Leaving
 * the drag or calling clear restores the placeholder and emits changed(nullptr).
 */
#include "widgets/drop_area.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

namespace {
constexpr int kMaxListedUrls = 32;
} // namespace

QString droppedPathsText(const QList<QUrl>& urls)
{
    QString text;
    // Stops at the first 32 URLs: a drop of 40 lists 32 lines.
    for (int i = 0; i < urls.size() && i < kMaxListedUrls; ++i) {
        const QUrl& url = urls.at(i);
        text += (url.isLocalFile() ? url.toLocalFile() : url.path()) + QLatin1Char('\n');
    }
    return text;
}

DropArea::DropArea(QWidget* parent)
    : QLabel(parent)
{
    setMaximumHeight(100);
    setFrameStyle(QFrame::Sunken | QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    // No receiver can be connected yet, so this changed(nullptr) reaches nobody.
    clear();
}

DropArea::~DropArea() = default;

void DropArea::clear()
{
    setText(tr("<drag Hex in here>"));
    setBackgroundRole(QPalette::Dark);
    emit changed(nullptr);
}

void DropArea::dragEnterEvent(QDragEnterEvent* event)
{
    setText(tr("<drag Hex in here>"));
    setBackgroundRole(QPalette::Highlight);
    // Without accepting here, the drop would not be offered.
    event->acceptProposedAction();
    emit changed(event->mimeData());
}

void DropArea::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void DropArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    clear();
    event->accept();
}

void DropArea::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasImage()) {
        // setPixmap clears the label's text, so dropFile below sends an empty string for an image.
        setPixmap(qvariant_cast<QPixmap>(mime->imageData()));
    } else if (mime->hasHtml()) {
        setText(mime->html());
        setTextFormat(Qt::RichText);
    } else if (mime->hasFormat(QStringLiteral("text/plain"))) {
        // Not hasText(): it also answers for URLs, which must reach the path branch below.
        setText(mime->text());
        setTextFormat(Qt::PlainText);
    } else if (mime->hasUrls()) {
        setText(droppedPathsText(mime->urls()));
    } else {
        setText(tr("Cannot display mime"));
    }
    // Undoes the highlight set when the drag entered.
    setBackgroundRole(QPalette::Dark);
    event->acceptProposedAction();
    emit dropFile(text());
}
