#pragma once

#include "pages/framework/page_template.h"

// The setup page of the basic and attitude gains. Its container relies on the title, the key and the template's
// arguments.
class qGain : public qPageTemplate
{
    Q_OBJECT
public:
    qGain(QWidget* parent, int helpPaneWidth, int flag, int id);
};
