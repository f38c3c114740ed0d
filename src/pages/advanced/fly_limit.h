#pragma once

#include "pages/framework/page_template.h"
#include "params/param_access.h"

#include <memory>

class QWidget;

namespace Ui {
class qFlyLimit;
} // namespace Ui

// The setup page of the flight limits: the height limit with its maximum height, and the distance limit with its
// maximum radius and automatic landing. Its container relies on the title, the key and the template's arguments.
//
// Each limit is written as a group, one write per parameter in a fixed order (the switch, the maximum, the landing),
// whichever of its widgets the user touched. The group's other members go along only when the controller has sent
// their value since the link came up: before that the widget shows a placeholder that must not reach the controller.
class qFlyLimit : public qPageTemplate
{
    Q_OBJECT
public:
    qFlyLimit(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qFlyLimit() override;

public slots:
    void onUpdateUI(int index) override;

private:
    void showSwitch(int index);

    std::unique_ptr<Ui::qFlyLimit> ui;
    // The two switches (height, radius), told apart without a lookup per arriving value.
    params::ArrivalWatch switches;
};
