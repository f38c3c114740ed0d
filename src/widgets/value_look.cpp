#include "widgets/value_look.h"

#include "ui/resources_table.h"

#include <QWidget>

void setValueStyleSheet(QObject* object, int kind)
{
    auto* widget = qobject_cast<QWidget*>(object);
    const qResources* resources = qResources::instance();
    if (widget == nullptr || resources == nullptr || kind < 0 || kind > 2)
        return;
    // Setting a style sheet polishes the widget again even when the text is the same, and pages mark every box on
    // every tick and every update: only a change of look is applied.
    const QString look = resources->text(res::ValueLooks + kind);
    if (widget->styleSheet() != look)
        widget->setStyleSheet(look);
}
