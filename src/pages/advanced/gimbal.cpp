#include "pages/advanced/gimbal.h"

qGimbal::qGimbal(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("Gimbal"), nullptr, QStringLiteral("Gimbal")});
}
