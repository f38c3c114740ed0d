#include "pages/advanced/fail_safe.h"

qFailSafe::qFailSafe(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo({tr("F/S"), nullptr, QStringLiteral("FailSafe")});
}
