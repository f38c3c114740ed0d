#include "pages/advanced/fly_limit.h"

qFlyLimit::qFlyLimit(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo({tr("Limits"), nullptr, QStringLiteral("Limits")});
}
