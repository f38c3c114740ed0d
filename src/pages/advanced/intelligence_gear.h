#pragma once

#include "pages/framework/page_template.h"

#include <memory>

namespace Ui {
class qIntelligenceGear;
} // namespace Ui

// The setup page of the intelligent landing gear: the function on or off, and the live position of the gear's
// receiver channel, streamed on push channel 0 while entered, with "Up" or "Down" lit while it lies in that band.
// Its container relies on the title, the key and the template's arguments.
class qIntelligenceGear : public qPageTemplate
{
    Q_OBJECT
public:
    qIntelligenceGear(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qIntelligenceGear() override;

public slots:
    void onPageTick() override;

private:
    std::unique_ptr<Ui::qIntelligenceGear> ui;
};
