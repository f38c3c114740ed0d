#pragma once

#include "pages/framework/page_template.h"

// The summary page of the whole configuration, the page the user sees first. Its container relies on the title (the
// resource text "View"), the key "view" and the template's arguments.
class qMainPage : public qPageTemplate
{
    Q_OBJECT
public:
    qMainPage(QWidget* parent, int helpPaneWidth, int flag, int id);
};
