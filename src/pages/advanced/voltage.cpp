#include "voltage.h"

qVoltage::qVoltage(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("Voltage"), nullptr, QStringLiteral("Voltage")});
}
