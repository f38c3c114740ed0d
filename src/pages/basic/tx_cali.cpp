#include "pages/basic/tx_cali.h"

qTxCali::qTxCali(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo({tr("RC"), nullptr, QStringLiteral("Remote_Control")});
}
