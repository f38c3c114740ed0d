#include "pages/basic/mounting.h"

qMounting::qMounting(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("Mounting"), nullptr, QStringLiteral("Mounting")});
}
