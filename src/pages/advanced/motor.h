#pragma once

#include "pages/framework/page_template.h"

#include <memory>

namespace Ui {
class qMotor;
} // namespace Ui

// The setup page of the motor idle speed: five levels on a scale, one radio each, written at once when clicked. It
// reads the level on entry and streams nothing. Its container relies on the title, the key and the template's
// arguments.
class qMotor : public qPageTemplate
{
    Q_OBJECT
public:
    qMotor(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qMotor() override;

public slots:
    // Resets the idle level to the controller's default; no control of the page offers it.
    void onReset();

private:
    std::unique_ptr<Ui::qMotor> ui;
};
