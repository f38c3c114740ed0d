/*
 * Builds the two page style sheets by joining five pieces with runs of tabs and spaces. Each sheet
 * sets a background image on every widget, clears it again for a list of named widgets and common
 * controls, and ends with the shared group-box rules.
 */
#include "pages/framework/page_template.h"

#include <QStringList>

namespace {

// Shared by both sheets: a light rounded border on group boxes, with a bold title raised onto the
// top edge.
const char* const
    kGroupBoxRule = "QGroupBox {border:1px solid lightgray;border-radius:5px;margin-top: 10px;font: bold 12px;}";
const char* const kGroupBoxTitleRule = "QGroupBox::title {top: -7px; left: 8px;color:rgb(198,95,0);}";

} // namespace

// Five pieces each; the second and third form one rule.
QString subPageStyleSheet()
{
    // The whitespace join is harmless inside the selector list, since style sheets ignore
    // whitespace between selectors.
    return QStringList{
        QStringLiteral("QWidget { background-image:url(:/Utility/res/subpage_body_content.png);"
                       "background-repeat:no-repeat;}"),
        QStringLiteral("QWidget#widget_12,QWidget#widget_2,QWidget#widget_3,QWidget#widget_4,QWidget#widget_5,"
                       "QWidget#widget_6,QWidget#widget_7,"),
        QStringLiteral("QWidget#widget,QLabel,QPushButton,QGroupBox,QTabWidget, QGroupBox *,QTabWidget * "
                       "{ background-image:url();}"),
        QLatin1String(kGroupBoxRule),
        QLatin1String(kGroupBoxTitleRule),
    }
        .join(QStringLiteral("\t\t\t\t\t\t\t\t\t "));
}

QString fullPageStyleSheet()
{
    // Differs from the sub-page sheet in its background image and in the widgets that clear it:
    // QFrame is cleared here, while widget_2 and widget_7 are not.
    return QStringList{
        QStringLiteral("QWidget { background-image:url(:/Utility/res/parameter_background.png);"
                       "background-repeat:no-repeat;}"),
        QStringLiteral("QWidget#widget_12,QWidget#widget_3,QWidget#widget_4,QWidget#widget_5,QWidget#widget_6,"),
        QStringLiteral("QWidget#widget,QLabel,QGroupBox,QTabWidget,QFrame,QPushButton, QGroupBox *,QTabWidget * "
                       "{ background-image:url();}"),
        QLatin1String(kGroupBoxRule),
        QLatin1String(kGroupBoxTitleRule),
    }
        .join(QStringLiteral("\t\t\t\t\t\t\t\t\t  "));
}
