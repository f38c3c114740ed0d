#include "pages/advanced/ioc.h"

qIOC::qIOC(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo({tr("IOC"), nullptr, QStringLiteral("IOC")});
}
