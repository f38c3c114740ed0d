#pragma once

#include "pages/framework/page_template.h"

// The setup page of the intelligent orientation control. Its container relies on the title, the key and the template's
// arguments.
class qIOC : public qPageTemplate
{
    Q_OBJECT
public:
    qIOC(QWidget* parent, int helpPaneWidth, int flag, int id);
};
