#include "pages/advanced/fly_limit.h"

qFlyLimit::qFlyLimit(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("Limits"), nullptr, QStringLiteral("Limits")});
}
