#pragma once

#include "pages/framework/page_template.h"

// The setup page of the gimbal. Its container relies on the title, the key and the template's arguments.
class qGimbal : public qPageTemplate
{
    Q_OBJECT
public:
    qGimbal(QWidget* parent, int helpPaneWidth, int flag, int id);
};
