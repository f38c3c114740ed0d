/*
 * Builds and runs the channel picker. The constructor lays out sixteen slider-and-button rows,
 * binds the raw receiver inputs and wires each channel button's press and release; setup then
 * prepares a mode, streams the raw inputs while the dialog runs modally, and stops afterwards.
 * pendingMap holds each main function's channel: prepare reads it from the mapper parameters and
 * the basic-mode menu changes it. showBasicAssignments redraws the first eight buttons from it and
 * recomputes assignedBits. OK writes the batch in basic mode, while single mode writes its mapper
 * on each press.
 */
#include "dialogs/channel_list.h"

#include "dialogs/dialog_skin.h"
#include "dialogs/system_command.h"
#include "params/console_out.h"
#include "ui_channel_list.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kMainFunctions = 5;
constexpr int kBasicChannels = 8;
constexpr int kFrequency = 12;
constexpr int kPushChannel = 0;

// A, E, T, R, U: the main functions in the order of pendingMap and of the bits of assignedBits.
constexpr int kMainFunction[kMainFunctions] = {COMMAND_AILERON, COMMAND_ELEVATOR, COMMAND_THROTTLE, COMMAND_RUDDER,
                                               COMMAND_MODE};
const char* const kMainLetter[kMainFunctions] = {"A", "E", "T", "R", "U"};

// The functions whose channel among 1 to 8 is taken away from basic mode (not AUTO_TAKE_OFF, not GEAR).
constexpr int kOtherFunctions[] = {COMMAND_IOC,          COMMAND_GO_HOME,     COMMAND_KNOB_X1,
                                   COMMAND_KNOB_X2,      COMMAND_KNOB_X3,     COMMAND_KNOB_X4,
                                   COMMAND_KNOB_X5,      COMMAND_KNOB_X6,     COMMAND_PANTILT_PITCH,
                                   COMMAND_PANTILT_ROLL, COMMAND_PANTILT_YAW, COMMAND_D1,
                                   COMMAND_D2,           COMMAND_D3,          COMMAND_D4};

// The mapper's channel, 0 while the controller has not reported it.
std::uint8_t mappedChannel(int function)
{
    // The 64-bit value is cut to 8 bits; a reported 16 (none) stays 16 and so fails the callers'
    // below-8 tests.
    return static_cast<std::uint8_t>(params::Param(syscmd::mapperName(function)).integer().value_or(0));
}

} // namespace

ChannelList::ChannelList(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ChannelList>())
{
    buildForm();
    dialogs::skinDialog(this);
    // Binds each raw receiver input by name once; onRefreshUI later matches inputs by their table
    // index.
    for (int n = 0; n < kReceiverChannels; ++n)
        rawInputs[static_cast<std::size_t>(n)] = params::Param(syscmd::rawInputName(n));

    freeText = tr("Select");
    // Finds BTN_CH_0 to BTN_CH_15 by the object names buildForm gave them and labels them with
    // freeText, so both must come first.
    collectChannelButtons();
    // Every other push button in the dialog, the sixteen channel buttons among them, gets the
    // press and release handlers.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button == ui->BTN_OK || button == ui->BTN_CANCEL)
            continue;
        connect(button, &QPushButton::pressed, this, &ChannelList::onChannelButtonPressed);
        connect(button, &QPushButton::released, this, &ChannelList::onChannelButtonReleased);
    }
    buildFunctionMenu();

    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &ChannelList::onTimeout);
}

ChannelList::~ChannelList() = default;

// The form holds the fixed frame; the sixteen channel rows are made here, in two columns of eight: channels 1 to 8
// (the basic channels) and 9 to 16.
void ChannelList::buildForm()
{
    ui->setupUi(this);
    QWidget* const areas[2] = {ui->widget_basic, ui->widget_exp};
    QGridLayout* const grids[2] = {ui->gridLayout, ui->gridLayout_2};
    // Channels run 0 to 7 in the first column and 8 to 15 in the second: column 1, row 2 is
    // channel 10, shown as "11." and "CH 11", named CH_Val_10 and BTN_CH_10.
    for (int column = 0; column < 2; ++column) {
        QWidget* area = areas[column];
        for (int row = 0; row < kBasicChannels; ++row) {
            const int channel = column * kBasicChannels + row;
            auto* label = new QLabel(tr("%1.").arg(channel + 1), area);
            label->setObjectName(QStringLiteral("label_%1").arg(channel + 1));
            auto* slider = new QSlider(Qt::Horizontal, area);
            slider->setObjectName(QStringLiteral("CH_Val_%1").arg(channel));
            slider->setRange(-1000, 1000);
            slider->setTickPosition(QSlider::TicksAbove);
            slider->setTickInterval(200);
            slider->setFixedSize(78, 24);
            slider->setFocusPolicy(Qt::NoFocus);
            auto* button = new QPushButton(tr("CH %1").arg(channel + 1), area);
            button->setObjectName(QStringLiteral("BTN_CH_%1").arg(channel));
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoDefault(false);
            button->setMinimumWidth(72);
            grids[column]->addWidget(label, row, 0);
            grids[column]->addWidget(slider, row, 1);
            grids[column]->addWidget(button, row, 2);
            channelSliders[static_cast<std::size_t>(channel)] = slider;
        }
    }
}

void ChannelList::collectChannelButtons()
{
    for (int n = 0; n < kReceiverChannels; ++n) {
        QPushButton* button = findChild<QPushButton*>(QStringLiteral("BTN_CH_%1").arg(n));
        channelButtons[static_cast<std::size_t>(n)] = button;
        button->setText(freeText);
    }
}

void ChannelList::buildFunctionMenu()
{
    functionMenu = new QMenu(this);
    // Each action's text is the bare letter, and onMenuItemToggled finds the function by comparing
    // that text, so the two must stay alike.
    for (int f = 0; f < kMainFunctions; ++f) {
        QAction* action = functionMenu->addAction(
            QIcon(QStringLiteral(":/mult/res/mult/%1.png").arg(QLatin1String(kMainLetter[f]))),
            QString::fromLatin1(kMainLetter[f]));
        connect(action, &QAction::triggered, this, &ChannelList::onMenuItemToggled);
    }
}

void ChannelList::setSliderRange(int maximum, int minimum)
{
    consoleOut("Set slider range (%d,%d)\n", minimum, maximum);
    // The bounds are any two 32-bit numbers: their distance is taken in 64 bits.
    const long long span = std::llabs(static_cast<long long>(maximum) - static_cast<long long>(minimum));
    // Takes maximum before minimum. The range is split into ten ticks: for (1000, -1000) the span
    // is 2000 and the interval 200; for INT_MAX and INT_MIN the span 4294967295 gives 429496729.
    const int interval = static_cast<int>(std::min<long long>(span / 10, std::numeric_limits<int>::max()));
    for (QSlider* slider : findChildren<QSlider*>()) {
        slider->setMinimum(minimum);
        slider->setMaximum(maximum);
        slider->setTickInterval(interval);
    }
}

void ChannelList::setup(bool basic, QString functionName)
{
    prepare(basic, functionName);
    refreshTimer->start(100);
    setRawStreaming(true);
    // exec blocks until the dialog closes, so streaming and the 100 ms refresh run only while it
    // is open and stop in reverse order.
    exec();
    setRawStreaming(false);
    refreshTimer->stop();
}

void ChannelList::prepare(bool basic, const QString& functionName)
{
    basicMode = basic;
    ui->widget_exp->setVisible(!basic);
    ui->label_Func->setVisible(!basic);
    // Only channels 1 to 8 carry the A/E/T/R/U menu, and only in basic mode, so a press records
    // pressedChannel and opens the menu that uses it.
    for (int n = 0; n < kBasicChannels; ++n)
        channelButtons[static_cast<std::size_t>(n)]->setMenu(basic ? functionMenu : nullptr);
    if (basic) {
        ui->BTN_OK->setText(tr("OK"));
        ui->label_Title->setText(tr("Basic channel map"));
        ui->label_TitleEnd->clear();
        freeText = tr("Vacancy");
    } else {
        // One sentence with the name in it, so that a language may put the name where it belongs; the name keeps a
        // label of its own for its colour.
        const QString sentence = tr("Select a channel for %1");
        // With "Select a channel for %1", the title gets "Select a channel for " and the end label
        // the empty tail, with the name between them; a translation without %1 becomes the whole
        // title.
        const qsizetype at = sentence.indexOf(QStringLiteral("%1"));
        ui->label_Title->setText(at < 0 ? sentence : sentence.left(at));
        ui->label_Func->setText(functionName);
        ui->label_TitleEnd->setText(at < 0 ? QString() : sentence.mid(at + 2));
        ui->BTN_OK->setText(tr("Unmap"));
        freeText = tr("Select");
    }
    for (int f = 0; f < kMainFunctions; ++f)
        pendingMap[static_cast<std::size_t>(f)] = mappedChannel(kMainFunction[f]);
    showBasicAssignments();
}

void ChannelList::showBasicAssignments()
{
    // Rebuilt from pendingMap each time: bit f is set when main function f sits below channel 8,
    // so A on 2 and T on 0 give 0b00101.
    assignedBits = 0;
    ui->label_Info->clear();
    for (int n = 0; n < kBasicChannels; ++n) {
        channelButtons[static_cast<std::size_t>(n)]->setText(freeText);
        channelButtons[static_cast<std::size_t>(n)]->setEnabled(true);
    }
    for (int f = 0; f < kMainFunctions; ++f) {
        const std::uint8_t channel = pendingMap[static_cast<std::size_t>(f)];
        // Channels 8 and above, including the unmapped 16, show nothing among the basic buttons
        // and leave the bit clear.
        if (channel >= kBasicChannels)
            continue;
        QPushButton* button = channelButtons[channel];
        button->setText(QString::fromLatin1(kMainLetter[f]));
        button->setEnabled(basicMode);
        assignedBits = static_cast<std::uint8_t>(assignedBits | (1u << f));
    }
    markOccupiedChannels();
}

void ChannelList::markOccupiedChannels()
{
    for (int function : kOtherFunctions) {
        const std::uint8_t channel = mappedChannel(function);
        if (channel >= kBasicChannels)
            continue;
        QPushButton* button = channelButtons[channel];
        // In basic mode a channel held by another function is disabled and marked Occupied, even
        // if a main function's letter was just placed there.
        if (basicMode) {
            button->setEnabled(false);
            button->setText(tr("Occupied"));
        } else {
            // A channel that carries a main function stays closed to single mode even when another function
            // already shares it: a switch function must never be put on a stick channel from here.
            const bool main = std::find(pendingMap.begin(), pendingMap.end(), channel) != pendingMap.end();
            button->setEnabled(!main);
        }
    }
}

void ChannelList::onChannelButtonPressed()
{
    // The sender's position in channelButtons is its 0-based channel, so BTN_CH_3 gives 3; a push
    // button not in the array gives 16, which onMenuItemToggled ignores.
    const auto it = std::find(channelButtons.begin(), channelButtons.end(), sender());
    pressedChannel = static_cast<std::uint8_t>(it - channelButtons.begin());
    if (!basicMode)
        params::Param::atIndex(functionIndex).write(pressedChannel);
}

void ChannelList::onChannelButtonReleased()
{
    if (!basicMode)
        accept();
}

void ChannelList::onMenuItemToggled()
{
    const auto* action = qobject_cast<QAction*>(sender());
    // pressedChannel starts at 16, so a menu choice with no channel 1 to 8 pressed does nothing.
    if (action == nullptr || pressedChannel >= kBasicChannels)
        return;
    int chosen = -1;
    for (int f = 0; f < kMainFunctions; ++f) {
        if (action->text() == QLatin1String(kMainLetter[f]))
            chosen = f;
    }
    if (chosen < 0)
        return;
    pendingMap[static_cast<std::size_t>(chosen)] = pressedChannel;
    // A channel takes one main function: placing E on channel 2 where A sat moves A back to
    // unmapped.
    for (int f = 0; f < kMainFunctions; ++f) {
        if (f != chosen && pendingMap[static_cast<std::size_t>(f)] == pressedChannel)
            pendingMap[static_cast<std::size_t>(f)] = kUnmappedChannel;
    }
    showBasicAssignments();
}

void ChannelList::on_BTN_OK_clicked()
{
    if (!basicMode) {
        params::Param::atIndex(functionIndex).write(kUnmappedChannel);
        accept();
        return;
    }
    if (assignedBits == 0x1F) {
        writeBasicMap();
        accept();
        return;
    }
    static const char* const kMissing[kMainFunctions] = {
        QT_TR_NOOP("A channel not mapped!"), QT_TR_NOOP("E channel not mapped!"), QT_TR_NOOP("T channel not mapped!"),
        QT_TR_NOOP("R channel not mapped!"), QT_TR_NOOP("U channel not mapped!")};
    // Only the first missing function is reported, in A, E, T, R, U order, and the picker stays
    // open; with T and U missing, the label shows the T message.
    for (int f = 0; f < kMainFunctions; ++f) {
        if ((assignedBits & (1u << f)) == 0) {
            ui->label_Info->setText(tr(kMissing[f]));
            break;
        }
    }
}

void ChannelList::writeBasicMap()
{
    std::vector<std::pair<params::Param, double>> values;
    for (int f = 0; f < kMainFunctions; ++f)
        values.emplace_back(params::Param(syscmd::mapperName(kMainFunction[f])),
                            pendingMap[static_cast<std::size_t>(f)]);
    values.emplace_back(params::Param(syscmd::kNeedCheckMapping), 1);
    params::write(values);
}

void ChannelList::setRawStreaming(bool on)
{
    // The same call starts and stops the stream: on gives rate kFrequency, off gives rate 0, both
    // on push channel 0.
    params::setFixSend(std::vector<params::Param>(rawInputs.begin(), rawInputs.end()), on, on ? kFrequency : 0,
                       kPushChannel);
}

void ChannelList::onTimeout()
{
    if (!params::linkIsUp())
        return;
    // On each 100 ms tick, refreshes every slider from its input.
    for (const params::Param& input : rawInputs)
        onRefreshUI(input.index());
}

void ChannelList::onRefreshUI(int index)
{
    for (std::size_t n = 0; n < rawInputs.size(); ++n) {
        if (!rawInputs[n].exists() || rawInputs[n].index() != index)
            continue;
        // An input with no value leaves its slider unchanged, and QSlider clamps a value outside
        // the range set by setSliderRange.
        if (const std::optional<std::int64_t> value = rawInputs[n].integer())
            channelSliders[n]->setValue(static_cast<int>(*value));
    }
}
