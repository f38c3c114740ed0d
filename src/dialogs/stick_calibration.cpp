// The stick calibration of the channel map dialog: the dialog starts (1) and finishes (6) a calibration through the
// controller's calibration state, and follows the state the controller reports with its views.
#include "dialogs/channel_map_dlg.h"

#include "core/prompt.h"
#include "ui/main_window_ref.h"
#include "ui_channel_map_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr std::uint8_t kStart = 1;
constexpr std::uint8_t kFinish = 6;
} // namespace

void ChannelMapDlg::setCalibrationView(int view)
{
    // Polling reports the same state again and again. The early return keeps each repeat from
    // relabelling, resizing and recentring the dialog.
    if (view == lastView)
        return;
    lastView = static_cast<std::uint8_t>(view);
    calibrationView = static_cast<std::uint8_t>(view);

    // Each view follows a controller state: 0 is the map, 1 waits for Start, 2 and 4 are stick
    // movement with the button off, and 5 waits for Finish. Any other value changes only the
    // layout below.
    switch (view) {
    case 0:
        ui->label_tip->clear();
        ui->BTN_OK->show();
        ui->BTN_CALIBRATION->setText(tr("Calibration"));
        ui->BTN_CALIBRATION->setEnabled(true);
        break;
    case 5:
        ui->label_tip->setText(tr("Please click Finish button ..."));
        ui->BTN_CALIBRATION->setText(tr("Finish"));
        ui->BTN_CALIBRATION->setEnabled(true);
        break;
    case 1:
        ui->label_tip->setText(tr("Please move the stick to center and click the start Button..."));
        ui->BTN_CALIBRATION->setText(tr("Start"));
        break;
    case 2:
    case 4:
        ui->label_tip->setText(tr("Move all TX sticks throughout their complete travel range several times..."));
        ui->BTN_CALIBRATION->setEnabled(false);
        ui->BTN_CALIBRATION->setText(tr("Finish"));
        break;
    default:
        break;
    }

    // Only view 0 uses the map size; every calibration view shares the smaller size, and the
    // second button becomes Close.
    const bool map = view == 0;
    const int width = map ? kMapWidth : kCalibrationWidth;
    const int height = map ? kMapHeight : kCalibrationHeight;
    ui->widget->setGeometry(0, 0, width, height);
    resize(width, height);
    // The right column, the knob rows and the close row belong to the map view only.
    ui->widget_2->setVisible(map);
    ui->widget_3->setVisible(map);
    ui->widget_4->setVisible(map);
    ui->BTN_MAP->setText(map ? tr("Map") : tr("Close"));
    ui->BTN_MAP->setEnabled(true);
    centerOnMainWindow(this);
    // Close is turned off again while the controller calibrates (views 2 and 4) or waits for
    // Finish (view 5), after the line above enabled it.
    if (view == 2 || view == 4 || view == 5)
        ui->BTN_MAP->setEnabled(false);

    // Outside the map view the mode row is hidden and the four stick functions cannot be reversed.
    functions[COMMAND_MODE].row->setVisible(map);
    for (int f : {COMMAND_AILERON, COMMAND_ELEVATOR, COMMAND_THROTTLE, COMMAND_RUDDER})
        functions[static_cast<std::size_t>(f)].reverse->setEnabled(map);
}

void ChannelMapDlg::on_BTN_CALIBRATION_clicked()
{
    // The action follows the view. View 0 moves to view 1 without writing anything. View 1 asks
    // first and then writes the start state. View 5 writes the finish state. In views 2 and 4 the
    // button is disabled and does nothing.
    switch (calibrationView) {
    case 0:
        setCalibrationView(1);
        break;
    case 1: {
        const int answer = prompt::show(
            prompt::Icon::Warning, this, tr("Warning"),
            tr("Put all transmitter sticks at the mid point before you click the “Start” button. During calibrating, "
               "make sure to operate by strictly following the prompts; otherwise may lead to calibration failure."),
            {tr("OK"), tr("Cancel")}, 1, 1);
        // Any answer except the first, OK, writes nothing and keeps view 1.
        if (answer != 0)
            break;
        calibrationState.write(kStart);
        ui->BTN_CALIBRATION->setEnabled(false);
        ui->label_tip->setText(tr("Waitting for device responding..."));
        break;
    }
    case 5:
        calibrationState.write(kFinish);
        close();
        setCalibrationView(0);
        break;
    default:
        break;
    }
}

void ChannelMapDlg::pollCalibration()
{
    const std::optional<std::int64_t> reported = calibrationState.integer();
    if (!reported)
        return;
    const std::int64_t state = *reported;
    // Only states 2, 4 and 5 move the view forward. State 0 returns to the map unless view 1 is
    // still waiting for its start. Other states, and a value that cannot be read, change nothing.
    if (state == 5 || state == 4 || state == 2)
        setCalibrationView(static_cast<int>(state));
    else if (state == 0 && calibrationView != 1)
        setCalibrationView(0);
}
