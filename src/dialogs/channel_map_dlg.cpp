#include "dialogs/channel_map_dlg.h"

#include "dialogs/channel_list.h"
#include "params/command_manager.h"
#include "params/console_out.h"
#include "dialogs/dialog_support.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "params/value_cache.h"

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
#include <map>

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

enum class Refresh { Input, Mapper, Reverse };

// What a refreshed name stands for.
const std::map<std::string, std::pair<Refresh, int>>& refreshTargets()
{
    static const std::map<std::string, std::pair<Refresh, int>> targets = [] {
        std::map<std::string, std::pair<Refresh, int>> m;
        for (int f : rowFunctions()) {
            m.emplace(syscmd::inputName(f), std::make_pair(Refresh::Input, f));
            m.emplace(syscmd::mapperName(f), std::make_pair(Refresh::Mapper, f));
        }
        m.emplace(syscmd::kReverseWord, std::make_pair(Refresh::Reverse, -1));
        return m;
    }();
    return targets;
}

void setStyleSheetIfChanged(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

// Whether a write frame of this parameter still waits in the value cache for its reply.
bool writePending(std::uint16_t index)
{
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    CriticalSectionLocker lock(cache->pendingLock());
    for (const opu::PendingCommand& command : cache->pendingLocked()) {
        if (std::binary_search(command.writes.begin(), command.writes.end(), index))
            return true;
    }
    return false;
}

} // namespace

ChannelMapDlg::ChannelMapDlg(QWidget* parent)
    : QDialog(parent)
{
    buildForm();
    bindFunctionWidgets();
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
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::clicked, this, &ChannelMapDlg::onReverse);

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

void ChannelMapDlg::onDialogEnter()
{
    timer->start(100);
    std::vector<unsigned short> indexes;
    for (int f : rowFunctions())
        indexes.push_back(dialogs::indexOf(syscmd::mapperName(f)));
    indexes.push_back(dialogs::indexOf(syscmd::kReverseWord));
    indexes.push_back(dialogs::indexOf(syscmd::kStandardRangeMin));
    indexes.push_back(dialogs::indexOf(syscmd::kStandardRangeMax));
    if (qCmdManager* manager = qCmdManager::instance())
        manager->readCmds(indexes);
    setChannelStreaming(true);
    setCalibrationView(0);
}

void ChannelMapDlg::onDialogLeave()
{
    timer->stop();
    setChannelStreaming(false);
}

void ChannelMapDlg::setChannelStreaming(bool on)
{
    std::vector<unsigned short> indexes;
    for (int f : rowFunctions())
        indexes.push_back(dialogs::indexOf(syscmd::inputName(f)));
    indexes.push_back(dialogs::indexOf(syscmd::kStickCalibrationState));
    if (qCmdManager* manager = qCmdManager::instance())
        manager->setFixSend(indexes, on, 12, 0);
}

void ChannelMapDlg::onTimeout()
{
    if (!dialogs::linkIsUp())
        return;
    std::vector<std::uint16_t> indexes;
    for (int f : rowFunctions())
        indexes.push_back(dialogs::indexOf(syscmd::inputName(f)));
    for (int f : rowFunctions())
        indexes.push_back(dialogs::indexOf(syscmd::mapperName(f)));
    indexes.push_back(dialogs::indexOf(syscmd::kReverseWord));
    for (std::uint16_t index : indexes)
        onRefreshUI(index);
    pollCalibration();
}

void ChannelMapDlg::onRefreshUI(int index)
{
    if (refreshDone == 0)
        consoleOut("Refresh not finished..ignore...%d\n", index);
    refreshDone = 0;
    const std::string name = dialogs::nameOf(static_cast<std::uint16_t>(index));
    const auto& targets = refreshTargets();
    if (const auto it = targets.find(name); it != targets.end()) {
        const auto [kind, function] = it->second;
        switch (kind) {
        case Refresh::Input: {
            const std::int16_t value = dialogs::cachedI16(name);
            FunctionWidgets& w = functions[static_cast<std::size_t>(function)];
            w.edit->setText(QString::number(value));
            w.slider->setValue(value);
            break;
        }
        case Refresh::Mapper:
            showMappedChannel(functions[static_cast<std::size_t>(function)].map, dialogs::cachedU8(name));
            break;
        case Refresh::Reverse:
            reverseBits = dialogs::cachedU32(name);
            showReverseBits();
            break;
        }
    }
    refreshDone = 1;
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
    if (writtenReverse) {
        const bool echoed = opu::GlobalDataCache::instance()->hasValue(syscmd::kReverseWord) &&
                            dialogs::cachedU32(syscmd::kReverseWord) == *writtenReverse;
        // Still on its way while its frame waits for the reply, and for a moment after the reply took it off the
        // list: the reply's value is stored just after that.
        const bool onItsWay = writePending(dialogs::indexOf(syscmd::kReverseWord)) ||
                              writtenReverseAge.elapsed() < kEchoGraceMs;
        if (!echoed && onItsWay)
            return writtenReverse;
        writtenReverse.reset();
    }
    if (!opu::GlobalDataCache::instance()->hasValue(syscmd::kReverseWord))
        return std::nullopt;
    return dialogs::cachedU32(syscmd::kReverseWord);
}

void ChannelMapDlg::showReverseBits()
{
    const std::uint32_t word = reverseBase().value_or(reverseBits);
    for (int f : rowFunctions())
        functions[static_cast<std::size_t>(f)].reverse->setChecked((word >> f) & 1u);
}

int ChannelMapDlg::functionOfReverseBox(QObject* box) const
{
    for (int f : rowFunctions()) {
        if (functions[static_cast<std::size_t>(f)].reverse == box)
            return f;
    }
    return -1;
}

void ChannelMapDlg::onReverse(bool checked)
{
    const int function = functionOfReverseBox(sender());
    if (function < 0)
        return;
    // Without the controller's word there is nothing to change a bit of: writing would set every other bit blindly.
    const std::optional<std::uint32_t> base = reverseBase();
    if (!base) {
        showReverseBits();
        return;
    }
    const std::uint32_t bit = 1u << function;
    const std::uint32_t word = checked ? (*base | bit) : (*base & ~bit);
    const std::uint16_t index = dialogs::indexOf(syscmd::kReverseWord);
    dialogs::writeValue(index, &word);
    if (writePending(index)) {
        writtenReverse = word;
        writtenReverseAge.start();
    }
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
        list->setFunction(dialogs::indexOf(syscmd::mapperName(function)));
        title = tr(row->pickerTitle);
    }

    onDialogLeave();
    list->setSliderRange(dialogs::cachedI32(syscmd::kStandardRangeMax), dialogs::cachedI32(syscmd::kStandardRangeMin));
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
