#include "widgets/value_look.h"

#include "ui/resources_table.h"

#include <QWidget>

void setValueStyleSheet(QObject* object, int kind)
{
    auto* widget = qobject_cast<QWidget*>(object);
    const qResources* resources = qResources::instance();
    if (widget == nullptr || resources == nullptr || kind < 0 || kind > 2)
        return;
    widget->setStyleSheet(resources->text(97 + kind));
}
