#include "pages/basic/mounting.h"

qMounting::qMounting(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo({tr("Mounting"), nullptr, QStringLiteral("Mounting")});
}
