#include "pages/advanced/fail_safe.h"

qFailSafe::qFailSafe(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("F/S"), nullptr, QStringLiteral("FailSafe")});
}
