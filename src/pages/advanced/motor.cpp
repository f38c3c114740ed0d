#include "pages/advanced/motor.h"

qMotor::qMotor(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo({tr("Motor"), nullptr, QStringLiteral("Motor")});
}
