#include "pages/info/main_page.h"

#include "ui/resources_table.h"

qMainPage::qMainPage(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    const qResources* resources = qResources::instance();
    setPageInfo({resources ? resources->text(3) : QStringLiteral("View"), nullptr, QStringLiteral("view")});
}
