/*
 * Helpers that give a dialog the shared frameless look: addBackground fills it with the background
 * widget, addTitle makes its heading, and setUp removes the frame and applies the style sheet.
 */
#include "web/frameless_window.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace frameless {

QWidget* addBackground(QDialog* dialog, const QString& objectName, const QString& windowTitle, QSize size)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(windowTitle);
    dialog->setFixedSize(size);
    auto* outer = new QVBoxLayout(dialog);
    // Zero margins let the background widget cover the whole fixed-size dialog.
    outer->setContentsMargins(0, 0, 0, 0);
    auto* background = new QWidget(dialog);
    background->setObjectName(QStringLiteral("widget"));
    outer->addWidget(background);
    return background;
}

QLabel* addTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("label"));
    // Starts from the label's own font, so only the weight and the size change.
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(12);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

void setUp(QDialog* dialog, const QString& styleSheet)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setStyleSheet(styleSheet);
}

} // namespace frameless
