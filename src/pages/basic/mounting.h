#pragma once

#include "pages/framework/page_template.h"
#include "params/param_access.h"

#include <memory>

namespace Ui {
class qMounting;
} // namespace Ui

// The setup page of the IMU and GPS mounting: their offsets from the centre of gravity in centimetres, written together
// on Enter, and the direction the IMU's arrow points, written on a click; after either the controller is told to
// restart its IMU with them. Its container relies on the title, the key and the template's arguments.
class qMounting : public qPageTemplate
{
    Q_OBJECT
public:
    qMounting(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qMounting() override;

public slots:
    void onMountOriChanged();
    void onOffsetChanged();
    void onReset();
    void onUpdateUI(int index) override;

private:
    std::unique_ptr<Ui::qMounting> ui;
    params::Param m_imuStartFlag;
};
