#pragma once

#include "page_template.h"

// The setup page of the low-voltage protection. Its container relies on the title, the key and the template's
// arguments.
class qVoltage : public qPageTemplate
{
    Q_OBJECT
public:
    qVoltage(QWidget* parent, int helpWidth, int flag, int pageId);
};
