#include "pages/basic/gain.h"

qGain::qGain(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo({tr("Gain"), nullptr, QStringLiteral("Gain")});
}
