#pragma once

#include "page_template.h"

// The setup page of the aircraft frame type. Its container relies on the title, the key and the template's arguments.
class qAircraft : public qPageTemplate
{
    Q_OBJECT
public:
    qAircraft(QWidget* parent, int helpWidth, int flag, int pageId);
};
