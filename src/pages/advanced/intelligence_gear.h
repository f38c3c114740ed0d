#pragma once

#include "pages/framework/page_template.h"

// The setup page of the intelligent landing gear. Its container relies on the title, the key and the template's
// arguments.
class qIntelligenceGear : public qPageTemplate
{
    Q_OBJECT
public:
    qIntelligenceGear(QWidget* parent, int helpPaneWidth, int flag, int id);
};
