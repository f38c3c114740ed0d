#include "pages/advanced/intelligence_gear.h"

qIntelligenceGear::qIntelligenceGear(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo({tr("Gear"), nullptr, QStringLiteral("Gear")});
}
