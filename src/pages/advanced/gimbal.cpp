#include "pages/advanced/gimbal.h"

qGimbal::qGimbal(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo({tr("Gimbal"), nullptr, QStringLiteral("Gimbal")});
}
