#include "aircraft.h"

qAircraft::qAircraft(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("Aircraft"), nullptr, QStringLiteral("Aircraft")});
}
