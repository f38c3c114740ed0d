/*
 * Helps dialog tests with the parameter names the channel map reads on entering and streams, the
 * names of the raw receiver inputs, and steps that act on a modal dialog or popup once it appears.
 * These steps exist because exec and an opening menu run their own event loop and block the test
 * until they close.
 */
#include "tests/kit/dialog_steps.h"

#include "dialogs/channel_map_dlg.h"
#include "dialogs/system_command.h"
#include "ui/main_window_ref.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace testkit {

namespace {
// Every receiver function but AUTO_TAKE_OFF, which has no row.
const int kRowFunctions[] = {COMMAND_AILERON,      COMMAND_ELEVATOR,
                             COMMAND_THROTTLE,     COMMAND_RUDDER,
                             COMMAND_MODE,         COMMAND_IOC,
                             COMMAND_GO_HOME,      COMMAND_KNOB_X1,
                             COMMAND_KNOB_X2,      COMMAND_KNOB_X3,
                             COMMAND_KNOB_X4,      COMMAND_KNOB_X5,
                             COMMAND_KNOB_X6,      COMMAND_PANTILT_PITCH,
                             COMMAND_PANTILT_ROLL, COMMAND_PANTILT_YAW,
                             COMMAND_D1,           COMMAND_D2,
                             COMMAND_D3,           COMMAND_D4,
                             COMMAND_GEAR};
} // namespace

// Each row function's mapper parameter, followed by the reverse word and the standard range
// bounds.
std::vector<std::string> channelMapReads()
{
    std::vector<std::string> names;
    for (int f : kRowFunctions)
        names.push_back(syscmd::mapperName(f));
    names.insert(names.end(), {syscmd::kReverseWord, syscmd::kStandardRangeMin, syscmd::kStandardRangeMax});
    return names;
}

// Each row function's input parameter, followed by the stick calibration state.
std::vector<std::string> channelMapStream()
{
    std::vector<std::string> names;
    for (int f : kRowFunctions)
        names.push_back(syscmd::inputName(f));
    names.push_back(syscmd::kStickCalibrationState);
    return names;
}

std::vector<std::string> rawInputs()
{
    std::vector<std::string> names;
    for (int n = 0; n < kReceiverChannels; ++n)
        names.push_back(syscmd::rawInputName(n));
    return names;
}

// Polls find every 5 ms on a new timer. At the first widget found, the timer stops, is deleted
// later and the action runs once. It must be set up before the blocking call, whose event loop
// drives the timer; if no widget ever appears, it keeps polling.
void when(std::function<QWidget*()> find, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, find = std::move(find), action = std::move(action)] {
        if (QWidget* widget = find()) {
            timer->stop();
            timer->deleteLater();
            action(widget);
        }
    });
    timer->start();
}

void whenModal(std::function<void(QWidget*)> action)
{
    when([] { return QApplication::activeModalWidget(); }, std::move(action));
}

void whenPopup(std::function<void(QWidget*)> action)
{
    when([] { return QApplication::activePopupWidget(); }, std::move(action));
}

// Enters and leaves around exec as the dialog's owner would; a when step set up beforehand must
// close the dialog, or exec does not return.
void runChannelMap(ChannelMapDlg& dialog)
{
    dialog.onDialogEnter();
    centerOnMainWindow(&dialog);
    dialog.exec();
    dialog.onDialogLeave();
}

// The click is set up before the button is pressed, because the press opens a popup that blocks.
// Each action whose text equals letter is clicked; nothing is clicked if none matches.
void chooseFromMenu(QWidget* button, const QString& letter)
{
    whenPopup([letter](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        for (QAction* action : menu->actions()) {
            if (action->text() == letter)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
    });
    QTest::mousePress(button, Qt::LeftButton);
}

} // namespace testkit
