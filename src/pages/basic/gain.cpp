#include "pages/basic/gain.h"

qGain::qGain(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("Gain"), nullptr, QStringLiteral("Gain")});
}
