#pragma once

#include "pages/framework/page_template.h"

// The setup page of the motor idle speed. Its container relies on the title, the key and the template's arguments.
class qMotor : public qPageTemplate
{
    Q_OBJECT
public:
    qMotor(QWidget* parent, int helpPaneWidth, int flag, int id);
};
