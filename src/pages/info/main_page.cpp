#include "pages/info/main_page.h"

#include "ui/resources_table.h"

qMainPage::qMainPage(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    const qResources* resources = qResources::instance();
    setPageInfo({resources ? resources->text(3) : QStringLiteral("View"), nullptr, QStringLiteral("view")});
}
