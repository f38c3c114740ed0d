#pragma once

#include "link/dev_io.h"
#include "params/param_access.h"

#include <QDialog>
#include <QPointer>

class QAbstractButton;

namespace Ui {
class qMotorTestDlg;
} // namespace Ui

// Spins one motor at a time for a test: while a motor's button is held the controller drives that motor for a short
// test time; releasing the button stops it. A picture of the frame shows where each motor sits.
class qMotorTestDlg : public QDialog, public opu::DevListener
{
    Q_OBJECT
public:
    static constexpr int kMotorCount = 8;
    // The test time written with every start, in the controller's unit.
    static constexpr unsigned char kTestTime = 25;

    explicit qMotorTestDlg(QWidget* parent = nullptr);
    ~qMotorTestDlg() override;

    void onEvent(DevEvent*) override {}

    // Buttons, picture and instruction for a frame type (0 to 10; -1 before the frame type is known).
    void setAircraftType(int type);

    // The motor whose button is down (1 to 8), 0 when none.
    int heldMotor() const;
    // Whether the last start or stop still waits for the controller's answer (or for the writer to give up).
    bool outputPending() const { return outputBit.writePending(); }

public slots:
    void onTestStart();
    void onTestStop();
    void onOpenUrl(QString link);

protected:
    // A motor must never keep running behind a dialog that is gone: hiding stops it as a release would.
    void hideEvent(QHideEvent* event) override;

private:
    void stopMotor();

    Ui::qMotorTestDlg* ui;
    params::Param outputBit;
    params::Param outputTimer;
    QPointer<QAbstractButton> held;
    bool running = false;
};
