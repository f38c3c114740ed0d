#pragma once

#include "pages/framework/page_template.h"

// The setup page of the IMU and GPS mounting. Its container relies on the title, the key and the template's arguments.
class qMounting : public qPageTemplate
{
    Q_OBJECT
public:
    qMounting(QWidget* parent, int helpPaneWidth, int flag, int id);
};
