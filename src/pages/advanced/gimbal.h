#pragma once

#include "pages/framework/page_template.h"
#include "params/param_access.h"

#include <vector>

namespace Ui {
class qGimbal;
} // namespace Ui

// The setup page of the two-axis camera gimbal: the function on or off, the servo frequency, the pitch and roll servo
// travels (written together), the automatic control gains (written together) with their reversal bits, and the
// manual pitch speed. It streams nothing. Its container relies on the title, the key and the template's arguments.
class qGimbal : public qPageTemplate
{
    Q_OBJECT
public:
    qGimbal(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qGimbal() override;

    // The twelve parameters in the order they are read and reset.
    static const std::vector<const char*>& parameterNames();

public slots:
    void onReset();
    void onUpdateUI(int index) override;

private:
    void setGimbalControlsEnabled(bool on);

    Ui::qGimbal* ui;
    params::Param m_enabled;
};
