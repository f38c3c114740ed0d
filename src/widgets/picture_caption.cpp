#include "widgets/picture_caption.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
constexpr int kCaptionHeight = 15;
constexpr int kGap = 1; // between the picture and its caption
} // namespace

QLabel* addPictureCaption(QAbstractButton* button, QSize picture)
{
    button->setFixedSize(picture.width(), picture.height() + kGap + kCaptionHeight);
    // The indicator is centred on the button's height by default: keep the picture at the top, clear of the band, at
    // the size asked for (a larger picture is scaled down to it).
    button->setStyleSheet(button->styleSheet() +
                          QStringLiteral(" QRadioButton::indicator, QCheckBox::indicator { width: %1px; height: %2px;"
                                         " subcontrol-origin: padding; subcontrol-position: top left; }")
                              .arg(picture.width())
                              .arg(picture.height()));
    auto* caption = new QLabel(button->text(), button);
    caption->setObjectName(button->objectName() + QStringLiteral("_caption"));
    caption->setAlignment(Qt::AlignCenter);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setStyleSheet(QStringLiteral("QLabel { background-color: rgba(30, 42, 51, 200); color: #e6edf3;"
                                          " font: bold 11px; border-radius: 6px; }"));
    caption->setGeometry(0, picture.height() + kGap, picture.width(), kCaptionHeight);
    return caption;
}
