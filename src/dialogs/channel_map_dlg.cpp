/*
 * Builds and runs the dialog that maps receiver channels to functions and shows each function's
 * live input and REV box. A fixed row table is turned into widgets in three panels, and each row's
 * widgets are stored in `functions` at its function index. Those widgets are then registered with
 * `PageBindings`, in the order the values travel. While the dialog is entered, a 100 ms timer
 * ticks the bindings, copies the reverse word and polls calibration. A map button opens the
 * `ChannelList` picker, with the dialog left before the picker is set up and entered again
 * afterwards. The constructor's order matters: the form is built, then the buttons are wired, then
 * the bindings are added.
 */
#include "dialogs/channel_map_dlg.h"

#include "dialogs/channel_list.h"
#include "dialogs/dialog_skin.h"
#include "params/console_out.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "ui_channel_map_dlg.h"
#include "widgets/page_bindings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace {

// Which of the dialog's three layouts a row is inserted into; `buildForm` switches on it.
enum class Panel {
    Basic,
    Right,
    Knobs
};

// The function rows in form order: where they sit, their object-name suffix, their label, the map button's text
// until the first refresh and the title the button hands to the picker (none for the five main functions).
struct RowSpec
{
    int function;
    Panel panel;
    const char* suffix;
    const char* label;
    const char* formText;
    const char* pickerTitle;
};

// The order of entries sets the order of rows within each panel. It also sets the tab chain's end,
// since `buildForm` uses the last two entries. Several rows share the same `formText`, but it only
// lasts until the first refresh replaces it.
const RowSpec kRows[] = {
    {COMMAND_AILERON, Panel::Basic, "A", QT_TRANSLATE_NOOP("ChannelMapDlg", "A"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 1"), nullptr},
    {COMMAND_ELEVATOR, Panel::Basic, "E", QT_TRANSLATE_NOOP("ChannelMapDlg", "E"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 2"), nullptr},
    {COMMAND_THROTTLE, Panel::Basic, "T", QT_TRANSLATE_NOOP("ChannelMapDlg", "T"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 3"), nullptr},
    {COMMAND_RUDDER, Panel::Basic, "R", QT_TRANSLATE_NOOP("ChannelMapDlg", "R"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 4"), nullptr},
    {COMMAND_MODE, Panel::Basic, "U", QT_TRANSLATE_NOOP("ChannelMapDlg", "U"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 5"), nullptr},
    {COMMAND_KNOB_X5, Panel::Right, "X5", QT_TRANSLATE_NOOP("ChannelMapDlg", "K5"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 12"), QT_TRANSLATE_NOOP("ChannelMapDlg", "K5")},
    {COMMAND_KNOB_X6, Panel::Right, "X6", QT_TRANSLATE_NOOP("ChannelMapDlg", "K6"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 1"), QT_TRANSLATE_NOOP("ChannelMapDlg", "K6")},
    {COMMAND_PANTILT_PITCH, Panel::Right, "Pitch", QT_TRANSLATE_NOOP("ChannelMapDlg", "Pitch"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 2"), QT_TRANSLATE_NOOP("ChannelMapDlg", "Pitch")},
    {COMMAND_PANTILT_ROLL, Panel::Right, "Roll", QT_TRANSLATE_NOOP("ChannelMapDlg", "Roll"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 3"), QT_TRANSLATE_NOOP("ChannelMapDlg", "Roll")},
    {COMMAND_PANTILT_YAW, Panel::Right, "Yaw", QT_TRANSLATE_NOOP("ChannelMapDlg", "Yaw"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 4"), QT_TRANSLATE_NOOP("ChannelMapDlg", "Yaw")},
    {COMMAND_D1, Panel::Right, "Fn1", QT_TRANSLATE_NOOP("ChannelMapDlg", "D1"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 5"), QT_TRANSLATE_NOOP("ChannelMapDlg", "D1")},
    {COMMAND_D2, Panel::Right, "Fn2", QT_TRANSLATE_NOOP("ChannelMapDlg", "D2"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 8"), QT_TRANSLATE_NOOP("ChannelMapDlg", "D2")},
    {COMMAND_D3, Panel::Right, "Fn3", QT_TRANSLATE_NOOP("ChannelMapDlg", "D3"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 9"), QT_TRANSLATE_NOOP("ChannelMapDlg", "D3")},
    {COMMAND_D4, Panel::Right, "Fn4", QT_TRANSLATE_NOOP("ChannelMapDlg", "D4"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 10"), QT_TRANSLATE_NOOP("ChannelMapDlg", "D4")},
    {COMMAND_IOC, Panel::Right, "IOC", QT_TRANSLATE_NOOP("ChannelMapDlg", "IOC"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 11"), QT_TRANSLATE_NOOP("ChannelMapDlg", "IOC")},
    {COMMAND_GO_HOME, Panel::Right, "GH", QT_TRANSLATE_NOOP("ChannelMapDlg", "GO Home"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 12"), QT_TRANSLATE_NOOP("ChannelMapDlg", "Go Home")},
    {COMMAND_GEAR, Panel::Right, "IG", QT_TRANSLATE_NOOP("ChannelMapDlg", "Gear"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 12"), QT_TRANSLATE_NOOP("ChannelMapDlg", "Gear")},
    {COMMAND_KNOB_X1, Panel::Knobs, "X1", QT_TRANSLATE_NOOP("ChannelMapDlg", "K1"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 8"), QT_TRANSLATE_NOOP("ChannelMapDlg", "K1")},
    {COMMAND_KNOB_X2, Panel::Knobs, "X2", QT_TRANSLATE_NOOP("ChannelMapDlg", "K2"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 9"), QT_TRANSLATE_NOOP("ChannelMapDlg", "K2")},
    {COMMAND_KNOB_X3, Panel::Knobs, "X3", QT_TRANSLATE_NOOP("ChannelMapDlg", "K3"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 10"), QT_TRANSLATE_NOOP("ChannelMapDlg", "K3")},
    {COMMAND_KNOB_X4, Panel::Knobs, "X4", QT_TRANSLATE_NOOP("ChannelMapDlg", "K4"),
     QT_TRANSLATE_NOOP("ChannelMapDlg", "Channel 11"), QT_TRANSLATE_NOOP("ChannelMapDlg", "K4")},
};

// The functions that have a row, in index order (all but AUTO_TAKE_OFF).
std::vector<int> rowFunctions()
{
    // Every function index from 0 up to `COMMAND_COUNT` except one. Each loop over rows, and each
    // binding group, follows this same ascending order.
    std::vector<int> out;
    for (int f = 0; f < COMMAND_COUNT; ++f) {
        if (f != COMMAND_AUTO_TAKE_OFF)
            out.push_back(f);
    }
    return out;
}

void setStyleSheetIfChanged(QWidget* widget, const QString& sheet)
{
    // Comparing first means a refresh that repeats the same sheet does not restyle the widget on
    // every 100 ms tick.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

ChannelMapDlg::ChannelMapDlg(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ChannelMapDlg>())
    , reverseWord(syscmd::kReverseWord)
    , calibrationState(syscmd::kStickCalibrationState)
    , rangeMin(syscmd::kStandardRangeMin)
    , rangeMax(syscmd::kStandardRangeMax)
{
    // The steps run in this order because each one needs the previous: the rows must exist before
    // their buttons are wired, and both must exist before the bindings refer to them.
    buildForm();
    bindFunctionWidgets();
    bindParameters();
    dialogs::skinDialog(this);

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ChannelMapDlg::onTimeout);
    // Created after `bindFunctionWidgets`, so that function's recursive `findChildren` calls do
    // not reach the picker's own buttons or sliders.
    list = new ChannelList(this);

    refreshDone = 1;
    ui->label_tip->clear();
    calibrationView = 0;
    // The Roll and Yaw rows are built and bound like the others but stay hidden.
    functions[COMMAND_PANTILT_ROLL].row->hide();
    functions[COMMAND_PANTILT_YAW].row->hide();
    ui->groupBox->setFixedSize(359, 220);
}

ChannelMapDlg::~ChannelMapDlg() = default;

QWidget* ChannelMapDlg::buildRow(QWidget* parent, int function, const char* suffix, const char* label,
                                 const char* formText, int labelWidth, bool basic)
{
    // The suffix names every widget of the row, e.g. "X5" gives "Func_X5", "Val_X5_slider",
    // "Val_X5_edit", "checkBox_X5" and "BTN_X5".
    const QString s = QString::fromLatin1(suffix);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("Func_") + s);
    auto* grid = new QGridLayout(row);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* name = new QLabel(tr(label), row);
    // The aileron label alone gets the object name "lable_A"; every other label is "label_" plus
    // the suffix.
    name->setObjectName(function == COMMAND_AILERON ? QStringLiteral("lable_A") : QStringLiteral("label_") + s);
    name->setMinimumWidth(labelWidth);
    if (basic) {
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
    }
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QStringLiteral("Val_") + s + QStringLiteral("_slider"));
    slider->setFixedSize(121, 25);
    // The slider spans -14000 to 14000 with a tick every 2000, so there are 14 ticks on each side
    // of zero.
    slider->setRange(-14000, 14000);
    slider->setTickPosition(QSlider::TicksAbove);
    slider->setTickInterval(2000);
    slider->setValue(0);
    slider->setFocusPolicy(Qt::NoFocus);
    auto* edit = new QLineEdit(row);
    edit->setObjectName(QStringLiteral("Val_") + s + QStringLiteral("_edit"));
    edit->setReadOnly(true);
    edit->setFixedWidth(45);
    edit->setFocusPolicy(Qt::NoFocus);
    auto* reverse = new QCheckBox(tr("REV"), row);
    reverse->setObjectName(QStringLiteral("checkBox_") + s);
    auto* map = new QPushButton(tr(formText), row);
    map->setObjectName(QStringLiteral("BTN_") + s);
    map->setFocusPolicy(Qt::NoFocus);
    map->setAutoDefault(false);
    map->setFlat(basic);
    map->setMinimumWidth(76);

    grid->addWidget(name, 0, 0);
    grid->addWidget(slider, 0, 1);
    grid->addWidget(edit, 0, 2);
    grid->addWidget(reverse, 0, 3);
    // The map button spans two grid rows in column 4, while the other widgets sit in row 0.
    grid->addWidget(map, 0, 4, 2, 1);

    // The row's widgets are recorded by function index, so later code reaches them through
    // `functions[f]` and never looks them up by name.
    FunctionWidgets& w = functions[static_cast<std::size_t>(function)];
    w.row = row;
    w.slider = slider;
    w.edit = edit;
    w.reverse = reverse;
    w.map = map;
    return row;
}

// The form holds the fixed frame; the function rows are data and come from the row table.
void ChannelMapDlg::buildForm()
{
    ui->setupUi(this);
    int basicRow = 0;
    // Basic rows go into a grid, one grid row each, counted by `basicRow`. Right and Knobs rows
    // are inserted just before their column's last item, which keeps each panel in table order.
    for (const RowSpec& spec : kRows) {
        switch (spec.panel) {
        case Panel::Basic:
            ui->gridLayout_7->addWidget(
                buildRow(ui->groupBox, spec.function, spec.suffix, spec.label, spec.formText, 31, true), basicRow++, 0,
                1, 6);
            break;
        case Panel::Right:
            // Before the column's closing spacer.
            ui->verticalLayout->insertWidget(
                ui->verticalLayout->count() - 1,
                buildRow(ui->widget_2, spec.function, spec.suffix, spec.label, spec.formText, 60, false));
            break;
        case Panel::Knobs:
            ui->verticalLayout_2->insertWidget(
                ui->verticalLayout_2->count() - 1,
                buildRow(ui->widget_3, spec.function, spec.suffix, spec.label, spec.formText, 31, false));
            break;
        }
        // A null picker title marks one of the five main functions; `onChannelSet` then ignores
        // that row's own button.
        functions[static_cast<std::size_t>(spec.function)].pickerTitle = spec.pickerTitle;
    }
    // The rows come after the form, so "Close" heads the tab chain, and a window gives its focus to the head. Move
    // "Close" behind the last REV box: behind the one before it, then that last box in front of it (in one step
    // setTabOrder sees the ring already in order).
    QCheckBox* beforeLast = functions[static_cast<std::size_t>(std::end(kRows)[-2].function)].reverse;
    QCheckBox* last = functions[static_cast<std::size_t>(std::end(kRows)[-1].function)].reverse;
    QWidget::setTabOrder(beforeLast, ui->BTN_OK);
    QWidget::setTabOrder(beforeLast, last);
}

void ChannelMapDlg::bindFunctionWidgets()
{
    static const QStringList basicButtons = {QStringLiteral("BTN_A"), QStringLiteral("BTN_E"),
                                             QStringLiteral("BTN_T"), QStringLiteral("BTN_R"),
                                             QStringLiteral("BTN_U"), QStringLiteral("BTN_MAP")};
    // Every push button except OK and CALIBRATION is sent to `onChannelSet`, including "Map" and
    // the five main rows' buttons. `onChannelSet` sorts out which of them actually opens the
    // picker.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button == ui->BTN_OK || button == ui->BTN_CALIBRATION)
            continue;
        connect(button, &QPushButton::clicked, this, &ChannelMapDlg::onChannelSet);
        // Only buttons that map one function by themselves get the tooltip; "Map" and the five
        // main buttons do not.
        if (!basicButtons.contains(button->objectName()))
            button->setToolTip(tr("Click to map a channel"));
    }

    const qResources* resources = qResources::instance();
    // Without the resources table, every slider keeps its default style.
    if (resources == nullptr)
        return;
    for (QSlider* slider : findChildren<QSlider*>()) {
        if (SliderStyle* style = resources->sliderStyle(res::PlainSlider))
            slider->setStyle(style);
    }
    // The four stick sliders take consecutive styles from `res::StickSliders`: aileron +0,
    // elevator +1, throttle +2, rudder +3. These replace the plain style set just above.
    const int sticks[] = {COMMAND_AILERON, COMMAND_ELEVATOR, COMMAND_THROTTLE, COMMAND_RUDDER};
    for (int i = 0; i < 4; ++i) {
        if (SliderStyle* style = resources->sliderStyle(res::StickSliders + i))
            functions[static_cast<std::size_t>(sticks[i])].slider->setStyle(style);
    }
}

// What the dialog reads when entered (the mappers, the reverse word and the standard range), what it streams (the
// live inputs and the calibration state) and how each shows. The order of the rows is the order on the wire.
void ChannelMapDlg::bindParameters()
{
    binding = new PageBindings(this);
    const auto row = [this](int f) -> const FunctionWidgets& { return functions[static_cast<std::size_t>(f)]; };
    // Each map button is bound to its function's mapper. On every update it is redrawn by
    // `showMappedChannel` from the channel number received.
    for (int f : rowFunctions()) {
        binding->add(
            {.widget = row(f).map, .name = syscmd::mapperName(f), .show = [this](QWidget* button, double channel) {
                 showMappedChannel(static_cast<QAbstractButton*>(button), static_cast<int>(channel));
             }});
    }
    for (int f : rowFunctions())
        binding->add({.widget = row(f).reverse, .name = syscmd::kReverseWord, .bit = f});
    // The standard range has no widget. It is read on enter so that `onChannelSet` can hand it to
    // the picker.
    binding->add({.name = syscmd::kStandardRangeMin});
    binding->add({.name = syscmd::kStandardRangeMax});
    for (int f : rowFunctions()) {
        // The edit and the slider share one live input, so both show the same value.
        binding->add({.widget = row(f).edit, .name = syscmd::inputName(f), .live = true});
        binding->add({.widget = row(f).slider, .name = syscmd::inputName(f), .live = true});
    }
    binding->add({.name = syscmd::kStickCalibrationState, .live = true});
}

void ChannelMapDlg::onDialogEnter()
{
    // The timer starts before the bindings are entered, and the view is reset to the map view (0)
    // each time.
    timer->start(100);
    binding->enter();
    setCalibrationView(0);
}

void ChannelMapDlg::onDialogLeave()
{
    timer->stop();
    binding->leave();
}

void ChannelMapDlg::onTimeout()
{
    // With the link down, nothing is ticked, copied or polled until a later tick finds it up.
    if (!params::linkIsUp())
        return;
    binding->tick();
    takeReceivedReverseWord();
    pollCalibration();
}

void ChannelMapDlg::onRefreshUI(int index)
{
    // A refresh that arrives while another is still running is only logged; it is still carried
    // out.
    if (refreshDone == 0)
        consoleOut("Refresh not finished..ignore...%d\n", index);
    refreshDone = 0;
    binding->onUpdateUI(index);
    // Only an update of the reverse word's own index refreshes `reverseBits`; other indexes leave
    // it unchanged.
    if (index == reverseWord.index())
        takeReceivedReverseWord();
    refreshDone = 1;
}

void ChannelMapDlg::takeReceivedReverseWord()
{
    // Without an integer value, `reverseBits` keeps the last word taken. A value is cut to its low
    // 32 bits.
    if (const std::optional<std::int64_t> word = reverseWord.integer())
        reverseBits = static_cast<std::uint32_t>(*word);
}

void ChannelMapDlg::showMappedChannel(QAbstractButton* button, int channel)
{
    // A raised button paints its colour, and its text must be dark on it: the program's text is light. A flat one
    // paints no background, so its text keeps the light colour.
    const auto* push = qobject_cast<QPushButton*>(button);
    const QString text = push && push->isFlat() ? QString() : QStringLiteral("color:#1e2a33;");
    // Channels are shown counting from 1: channel 0 reads "CH 1" and channel 11 reads "CH 12". The
    // unmapped marker instead shows "Unmapped" on yellow.
    if (channel == kUnmappedChannel) {
        button->setText(tr("Unmapped"));
        setStyleSheetIfChanged(button, QStringLiteral("background-color:yellow;") + text);
    } else {
        button->setText(tr("CH %1").arg(channel + 1));
        setStyleSheetIfChanged(button, QStringLiteral("background-color:lightgreen;") + text);
    }
}

std::optional<std::uint32_t> ChannelMapDlg::reverseBase()
{
    // When `writeBase` has no value, the caller gets none either, rather than a word of zero.
    const std::optional<double> base = binding->writeBase(reverseWord);
    if (!base)
        return std::nullopt;
    return static_cast<std::uint32_t>(*base);
}

void ChannelMapDlg::onChannelSet()
{
    QObject* from = sender();
    bool basic = false;
    QString title;
    if (from == ui->BTN_MAP) {
        // A "Map" button showing "Close" closes the dialog instead of opening the picker.
        if (ui->BTN_MAP->text() == tr("Close")) {
            on_BTN_OK_clicked();
            return;
        }
        basic = true;
    } else {
        const FunctionWidgets* row = nullptr;
        int function = -1;
        // Finds the function whose map button sent the click. A button that matches no row leaves
        // `row` null, and the method returns.
        for (int f : rowFunctions()) {
            if (functions[static_cast<std::size_t>(f)].map == from) {
                row = &functions[static_cast<std::size_t>(f)];
                function = f;
            }
        }
        // The five main functions are mapped together, through "Map".
        if (row == nullptr || row->pickerTitle == nullptr)
            return;
        // The picker is told which function to map through the index of that function's mapper
        // parameter.
        list->setFunction(params::Param(syscmd::mapperName(function)).index());
        title = tr(row->pickerTitle);
    }

    // The refresh and stream stop while the picker is set up and resume after `setup` returns. A
    // range that has not been read is passed as 0.
    onDialogLeave();
    list->setSliderRange(static_cast<int>(rangeMax.integer().value_or(0)),
                         static_cast<int>(rangeMin.integer().value_or(0)));
    centerOnMainWindow(list);
    list->setup(basic, title);
    onDialogEnter();
}

void ChannelMapDlg::on_BTN_OK_clicked()
{
    close();
}

void ChannelMapDlg::keyPressEvent(QKeyEvent* event)
{
    // No key closes the dialog or presses a button.
    event->accept();
}

// Leaving calibration view 1 resets the view to 0, and an open picker is closed together with the
// dialog.
void ChannelMapDlg::closeEvent(QCloseEvent* event)
{
    if (calibrationView == 1)
        calibrationView = 0;
    if (list->isVisible())
        list->close();
    QDialog::closeEvent(event);
    event->accept();
}

void ChannelMapDlg::setValueEditsVisible(bool visible)
{
    // Covers the edits of hidden rows too, so showing them again needs no extra step.
    for (int f : rowFunctions())
        functions[static_cast<std::size_t>(f)].edit->setVisible(visible);
}
