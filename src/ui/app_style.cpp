/*
 * Sets the look of the whole application and of single panes. It applies a fixed built-in style, a
 * full dark palette and a font, and builds style-sheet text for combo boxes. The colour constants
 * are shared by applyApplicationStyle, applyPanelPalette and fileDialogSheet, so the panel, text
 * and link colours match wherever they appear. applyPanelPalette starts from a widget's current
 * palette, so it changes only three roles on top of whatever that widget already has.
 */
#include "ui/app_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// The skin's panel, text and link colours.
const char* const kPanel = "#27343f";
const char* const kText = "#e6edf3";
const char* const kLink = "#2f9de0";
const char* const kSecondary = "#9fb0bf";

} // namespace

void applyApplicationStyle()
{
    // If the style cannot be created, the current style stays; the palette and font below are
    // still set.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QPalette p;
    const QColor window("#1e2a33");
    const QColor panel(kPanel);
    const QColor text(kText);
    const QColor secondary(kSecondary);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor("#f4f7fa"));
    p.setColor(QPalette::AlternateBase, QColor("#e3e9ef"));
    // Editable fields have a light Base, so their text takes the dark window colour, while
    // WindowText stays light on the dark window.
    p.setColor(QPalette::Text, window);
    p.setColor(QPalette::Button, panel);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor("#e5484d"));
    p.setColor(QPalette::Highlight, QColor(kLink));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, panel);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, QColor(kLink));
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

void applyPanelPalette(QWidget* widget)
{
    // Only Base, Text and Link are replaced; every other role keeps the value the widget already
    // had.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor(kPanel));
    palette.setColor(QPalette::Text, QColor(kText));
    palette.setColor(QPalette::Link, QColor(kLink));
    widget->setPalette(palette);
}

QString comboArrowSheet(const QString& picture, const QString& disabledPicture)
{
    // %1 is a file name inside the embedded Utility/res folder; the arrow is a centred,
    // non-repeating background.
    QString sheet = QStringLiteral(" QComboBox::down-arrow { width: 10px; height: 6px;"
                                   " background: url(:/Utility/res/%1) no-repeat center; }")
                        .arg(picture);
    // With no disabled picture, a disabled box keeps drawing the normal arrow picture.
    if (!disabledPicture.isEmpty())
        sheet += QStringLiteral(" QComboBox::down-arrow:disabled { background-image: url(:/Utility/res/%1); }")
                     .arg(disabledPicture);
    return sheet;
}

QString fileDialogSheet()
{
    // The result is two colour rules followed by the arrow rules, e.g. "QComboBox { color: <text>;
    // } QComboBox:disabled { color: <secondary>; }" plus the down-arrow rules for
    // combo_arrow_light.png and combo_arrow_disabled.png.
    return QStringLiteral("QComboBox { color: %1; } QComboBox:disabled { color: %2; }")
               .arg(QLatin1String(kText), QLatin1String(kSecondary)) +
           comboArrowSheet(QStringLiteral("combo_arrow_light.png"), QStringLiteral("combo_arrow_disabled.png"));
}
