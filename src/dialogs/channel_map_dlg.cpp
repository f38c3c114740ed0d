#include "dialogs/channel_map_dlg.h"

#include "dialogs/channel_list.h"
#include "dialogs/dialog_skin.h"
#include "params/console_out.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "widgets/page_bindings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum class Panel { Basic, Right, Knobs };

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
    std::vector<int> out;
    for (int f = 0; f < COMMAND_COUNT; ++f) {
        if (f != COMMAND_AUTO_TAKE_OFF)
            out.push_back(f);
    }
    return out;
}

void setStyleSheetIfChanged(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

ChannelMapDlg::ChannelMapDlg(QWidget* parent)
    : QDialog(parent)
    , reverseWord(syscmd::kReverseWord)
    , calibrationState(syscmd::kStickCalibrationState)
    , rangeMin(syscmd::kStandardRangeMin)
    , rangeMax(syscmd::kStandardRangeMax)
{
    buildForm();
    bindFunctionWidgets();
    bindParameters();
    dialogs::skinDialog(this);

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ChannelMapDlg::onTimeout);
    list = new ChannelList(this);

    refreshDone = 1;
    labelTip->clear();
    calibrationView = 0;
    functions[COMMAND_PANTILT_ROLL].row->hide();
    functions[COMMAND_PANTILT_YAW].row->hide();
    findChild<QGroupBox*>(QStringLiteral("groupBox"))->setFixedSize(359, 220);
}

ChannelMapDlg::~ChannelMapDlg() = default;

QWidget* ChannelMapDlg::buildRow(QWidget* parent, int function, const char* suffix, const char* label,
                                 const char* formText, int labelWidth, bool basic)
{
    const QString s = QString::fromLatin1(suffix);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("Func_") + s);
    auto* grid = new QGridLayout(row);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* name = new QLabel(tr(label), row);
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
    grid->addWidget(map, 0, 4, 2, 1);

    FunctionWidgets& w = functions[static_cast<std::size_t>(function)];
    w.row = row;
    w.slider = slider;
    w.edit = edit;
    w.reverse = reverse;
    w.map = map;
    return row;
}

void ChannelMapDlg::buildForm()
{
    setObjectName(QStringLiteral("ChannelMapDlg"));
    setWindowTitle(tr("ChannelMapDlg"));
    resize(kMapWidth, kMapHeight);

    skin = new QWidget(this);
    skin->setObjectName(QStringLiteral("widget"));
    skin->setGeometry(0, 0, kMapWidth, kMapHeight);
    skin->setStyleSheet(QStringLiteral("QGroupBox{margin-top:10px;border: 1px solid red;  border-radius: 3px;}\n"
                                       "QGroupBox::title{top:-7px; left:8px; color:rgb(198,95,0);}"));
    auto* top = new QGridLayout(skin);
    top->setObjectName(QStringLiteral("gridLayout_14"));
    top->setSpacing(6);
    top->setContentsMargins(21, 21, 21, 21);

    auto* group = new QGroupBox(tr("Basic Channels"), skin);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* basic = new QGridLayout(group);
    basic->setObjectName(QStringLiteral("gridLayout_7"));
    basic->setSpacing(3);
    const QMargins gm = basic->contentsMargins();
    basic->setContentsMargins(6, gm.top(), 6, 6);

    rightColumn = new QWidget(skin);
    rightColumn->setObjectName(QStringLiteral("widget_2"));
    auto* right = new QVBoxLayout(rightColumn);
    right->setObjectName(QStringLiteral("verticalLayout"));
    right->setSpacing(5);
    right->setContentsMargins(6, 19, 6, 2);

    knobColumn = new QWidget(skin);
    knobColumn->setObjectName(QStringLiteral("widget_3"));
    auto* knobs = new QVBoxLayout(knobColumn);
    knobs->setObjectName(QStringLiteral("verticalLayout_2"));
    knobs->setSpacing(5);
    knobs->setContentsMargins(6, 0, 6, 2);

    int basicRow = 0;
    for (const RowSpec& spec : kRows) {
        switch (spec.panel) {
        case Panel::Basic:
            basic->addWidget(buildRow(group, spec.function, spec.suffix, spec.label, spec.formText, 31, true),
                             basicRow++, 0, 1, 6);
            break;
        case Panel::Right:
            right->addWidget(buildRow(rightColumn, spec.function, spec.suffix, spec.label, spec.formText, 60, false));
            break;
        case Panel::Knobs:
            knobs->addWidget(buildRow(knobColumn, spec.function, spec.suffix, spec.label, spec.formText, 31, false));
            break;
        }
        functions[static_cast<std::size_t>(spec.function)].pickerTitle = spec.pickerTitle;
    }
    right->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    knobs->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    basic->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0);
    labelTip = new QLabel(QStringLiteral("--"), group);
    labelTip->setObjectName(QStringLiteral("label_tip"));
    labelTip->setStyleSheet(QStringLiteral("padding-left:16px;color:red"));
    labelTip->setWordWrap(true);
    basic->addWidget(labelTip, 6, 0, 1, 6);
    basic->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 0);
    basic->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 8, 0);
    buttonCalibration = new QPushButton(tr("Calibration"), group);
    buttonCalibration->setObjectName(QStringLiteral("BTN_CALIBRATION"));
    buttonCalibration->setFocusPolicy(Qt::NoFocus);
    buttonCalibration->setAutoDefault(false);
    basic->addWidget(buttonCalibration, 8, 1);
    basic->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 8, 2);
    buttonMap = new QPushButton(tr("Map"), group);
    buttonMap->setObjectName(QStringLiteral("BTN_MAP"));
    buttonMap->setFocusPolicy(Qt::NoFocus);
    buttonMap->setAutoDefault(false);
    basic->addWidget(buttonMap, 8, 4);
    basic->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 8, 5);

    closeRow = new QWidget(skin);
    closeRow->setObjectName(QStringLiteral("widget_4"));
    auto* closeLayout = new QHBoxLayout(closeRow);
    closeLayout->setObjectName(QStringLiteral("horizontalLayout"));
    closeLayout->setSpacing(30);
    closeLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonOk = new QPushButton(tr("Close"), closeRow);
    buttonOk->setObjectName(QStringLiteral("BTN_OK"));
    buttonOk->setAutoDefault(false);
    closeLayout->addWidget(buttonOk);
    closeLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    top->addWidget(group, 0, 0);
    top->addWidget(rightColumn, 0, 1, 3, 1);
    top->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    top->addWidget(knobColumn, 2, 0);
    top->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0, 1, 2);
    top->addWidget(closeRow, 4, 0, 1, 2);

    QMetaObject::connectSlotsByName(this);
}

void ChannelMapDlg::bindFunctionWidgets()
{
    static const QStringList basicButtons = {QStringLiteral("BTN_A"), QStringLiteral("BTN_E"), QStringLiteral("BTN_T"),
                                             QStringLiteral("BTN_R"), QStringLiteral("BTN_U"), QStringLiteral("BTN_MAP")};
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button == buttonOk || button == buttonCalibration)
            continue;
        connect(button, &QPushButton::clicked, this, &ChannelMapDlg::onChannelSet);
        if (!basicButtons.contains(button->objectName()))
            button->setToolTip(tr("Click to map a channel"));
    }

    const qResources* resources = qResources::instance();
    if (resources == nullptr)
        return;
    for (QSlider* slider : findChildren<QSlider*>()) {
        if (SliderStyle* style = resources->sliderStyle(qResources::FirstSliderSlot))
            slider->setStyle(style);
    }
    const int sticks[] = {COMMAND_AILERON, COMMAND_ELEVATOR, COMMAND_THROTTLE, COMMAND_RUDDER};
    for (int i = 0; i < 4; ++i) {
        if (SliderStyle* style = resources->sliderStyle(qResources::FirstSliderSlot + 1 + i))
            functions[static_cast<std::size_t>(sticks[i])].slider->setStyle(style);
    }
}

// What the dialog reads when entered (the mappers, the reverse word and the standard range), what it streams (the
// live inputs and the calibration state) and how each shows. The order of the rows is the order on the wire.
void ChannelMapDlg::bindParameters()
{
    binding = new PageBindings(this);
    const auto row = [this](int f) -> const FunctionWidgets& { return functions[static_cast<std::size_t>(f)]; };
    for (int f : rowFunctions()) {
        binding->add({.widget = row(f).map,
                      .name = syscmd::mapperName(f),
                      .show = [this](QWidget* button, double channel) {
                          showMappedChannel(static_cast<QAbstractButton*>(button), static_cast<int>(channel));
                      }});
    }
    for (int f : rowFunctions())
        binding->add({.widget = row(f).reverse, .name = syscmd::kReverseWord, .bit = f});
    binding->add({.name = syscmd::kStandardRangeMin});
    binding->add({.name = syscmd::kStandardRangeMax});
    for (int f : rowFunctions()) {
        binding->add({.widget = row(f).edit, .name = syscmd::inputName(f), .live = true});
        binding->add({.widget = row(f).slider, .name = syscmd::inputName(f), .live = true});
    }
    binding->add({.name = syscmd::kStickCalibrationState, .live = true});
}

void ChannelMapDlg::onDialogEnter()
{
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
    if (!params::linkIsUp())
        return;
    binding->tick();
    takeReceivedReverseWord();
    pollCalibration();
}

void ChannelMapDlg::onRefreshUI(int index)
{
    if (refreshDone == 0)
        consoleOut("Refresh not finished..ignore...%d\n", index);
    refreshDone = 0;
    binding->onUpdateUI(index);
    if (index == reverseWord.index())
        takeReceivedReverseWord();
    refreshDone = 1;
}

void ChannelMapDlg::takeReceivedReverseWord()
{
    if (const std::optional<std::int64_t> word = reverseWord.integer())
        reverseBits = static_cast<std::uint32_t>(*word);
}

void ChannelMapDlg::showMappedChannel(QAbstractButton* button, int channel)
{
    // A raised button paints its colour, and its text must be dark on it: the program's text is light. A flat one
    // paints no background, so its text keeps the light colour.
    const auto* push = qobject_cast<QPushButton*>(button);
    const QString text = push && push->isFlat() ? QString() : QStringLiteral("color:#1e2a33;");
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
    if (from == buttonMap) {
        if (buttonMap->text() == tr("Close")) {
            on_BTN_OK_clicked();
            return;
        }
        basic = true;
    } else {
        const FunctionWidgets* row = nullptr;
        int function = -1;
        for (int f : rowFunctions()) {
            if (functions[static_cast<std::size_t>(f)].map == from) {
                row = &functions[static_cast<std::size_t>(f)];
                function = f;
            }
        }
        // The five main functions are mapped together, through "Map".
        if (row == nullptr || row->pickerTitle == nullptr)
            return;
        list->setFunction(params::Param(syscmd::mapperName(function)).index());
        title = tr(row->pickerTitle);
    }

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
    for (int f : rowFunctions())
        functions[static_cast<std::size_t>(f)].edit->setVisible(visible);
}
