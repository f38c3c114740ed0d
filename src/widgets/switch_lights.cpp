/*
 * Maps a live value to a switch position by testing band names in order, then restyles a row of
 * widgets so that only the item at that position looks lit.
 */
#include "widgets/switch_lights.h"

#include "params/param_access.h"
#include "ui/resources_table.h"

#include <QComboBox>

int switchPosition(const std::vector<std::string>& bandNames, double value)
{
    // The first band that holds the value wins, so where bands overlap the lower index is
    // returned.
    for (std::size_t i = 0; i < bandNames.size(); ++i) {
        if (params::switchBand(bandNames[i]).holds(value))
            return static_cast<int>(i);
    }
    return -1;
}

void lightSwitchItem(const std::vector<QWidget*>& items, int lit)
{
    const qResources* resources = qResources::instance();
    if (resources == nullptr)
        return;
    for (std::size_t i = 0; i < items.size(); ++i) {
        QWidget* item = items[i];
        if (item == nullptr)
            continue;
        const bool on = static_cast<int>(i) == lit;
        const bool combo = qobject_cast<QComboBox*>(item) != nullptr;
        const QString& style = resources->text(combo ? (on ? res::ComboLitStyle : res::ComboPlainStyle)
                                                     : (on ? res::LabelLitStyle : res::LabelPlainStyle));
        // An identical sheet is not set again, so items whose look has not changed are left alone.
        if (item->styleSheet() != style)
            item->setStyleSheet(style);
    }
}
