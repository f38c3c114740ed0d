#include "pages/advanced/intelligence_gear.h"

qIntelligenceGear::qIntelligenceGear(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("Gear"), nullptr, QStringLiteral("Gear")});
}
