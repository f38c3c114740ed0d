#pragma once

#include "pages/framework/page_template.h"

// The setup page of the flight limits. Its container relies on the title, the key and the template's arguments.
class qFlyLimit : public qPageTemplate
{
    Q_OBJECT
public:
    qFlyLimit(QWidget* parent, int helpPaneWidth, int flag, int id);
};
