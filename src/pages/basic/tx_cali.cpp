#include "pages/basic/tx_cali.h"

qTxCali::qTxCali(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("RC"), nullptr, QStringLiteral("Remote_Control")});
}
