#include "pages/advanced/ioc.h"

qIOC::qIOC(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("IOC"), nullptr, QStringLiteral("IOC")});
}
