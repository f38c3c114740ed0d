#include "widgets/picture_caption.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
constexpr int kCaptionHeight = 18;
constexpr int kInset = 3; // inside the picture's frame
} // namespace

QLabel* addPictureCaption(QAbstractButton* button, QSize picture)
{
    button->setFixedSize(picture);
    auto* caption = new QLabel(button->text(), button);
    caption->setObjectName(button->objectName() + QStringLiteral("_caption"));
    caption->setAlignment(Qt::AlignCenter);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setStyleSheet(QStringLiteral("QLabel { background-color: rgba(30, 42, 51, 200); color: #e6edf3;"
                                          " font: bold 11px; border-bottom-left-radius: 6px;"
                                          " border-bottom-right-radius: 6px; }"));
    caption->setGeometry(kInset, picture.height() - kCaptionHeight - kInset, picture.width() - 2 * kInset,
                         kCaptionHeight);
    return caption;
}
