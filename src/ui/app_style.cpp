#include "ui/app_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

void applyApplicationStyle()
{
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QPalette p;
    const QColor window("#1e2a33");
    const QColor panel("#27343f");
    const QColor text("#e6edf3");
    const QColor secondary("#9fb0bf");
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor("#f4f7fa"));
    p.setColor(QPalette::AlternateBase, QColor("#e3e9ef"));
    p.setColor(QPalette::Text, window);
    p.setColor(QPalette::Button, panel);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor("#e5484d"));
    p.setColor(QPalette::Highlight, QColor("#2f9de0"));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, panel);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, QColor("#2f9de0"));
    p.setColor(QPalette::Light, secondary);
    p.setColor(QPalette::Midlight, QColor("#3a4a57"));
    p.setColor(QPalette::Mid, QColor("#3a4a57"));
    p.setColor(QPalette::Dark, QColor("#162028"));
    p.setColor(QPalette::Shadow, QColor("#10171d"));
    p.setColor(QPalette::Disabled, QPalette::WindowText, secondary);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, secondary);
    p.setColor(QPalette::Disabled, QPalette::Text, secondary);
    // A field that cannot be edited shows the panel, not the white of an editable one.
    p.setColor(QPalette::Disabled, QPalette::Base, panel);
    // The style etches disabled text with the light colour one pixel off; on the dark panel that doubles the text.
    p.setColor(QPalette::Disabled, QPalette::Light, panel);
    QApplication::setPalette(p);
    QApplication::setFont(QFont(QStringLiteral("Arial"), 9, QFont::Normal));
}
