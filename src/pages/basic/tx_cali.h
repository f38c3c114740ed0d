#pragma once

#include "pages/framework/page_template.h"

// The setup page of the receiver type and control-mode switch. Its container relies on the title, the key and the
// template's arguments.
class qTxCali : public qPageTemplate
{
    Q_OBJECT
public:
    qTxCali(QWidget* parent, int helpPaneWidth, int flag, int id);
};
