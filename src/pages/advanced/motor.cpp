#include "pages/advanced/motor.h"

qMotor::qMotor(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("Motor"), nullptr, QStringLiteral("Motor")});
}
