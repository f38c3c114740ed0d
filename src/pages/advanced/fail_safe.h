#pragma once

#include "pages/framework/page_template.h"

// The setup page of the failsafe action. Its container relies on the title, the key and the template's arguments.
class qFailSafe : public qPageTemplate
{
    Q_OBJECT
public:
    qFailSafe(QWidget* parent, int helpPaneWidth, int flag, int id);
};
