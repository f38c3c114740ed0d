#include "pages/basic/aircraft.h"

#include "dialogs/caller_flows.h"
#include "dialogs/motor_test_dlg.h"
#include "link/console_log.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui_aircraft.h"
#include "widgets/page_bindings.h"
#include "widgets/picture_caption.h"
#include "widgets/zud_spin_box.h"

#include <QLabel>
#include <QTabBar>

#include <string>
#include <vector>

namespace {

const char* const kTypeName = "g_config.aircraft.aircraft_type_0";
// The frame pictures are drawn a little smaller than their art, so that three rows with their captions fit the page.
constexpr QSize kFramePicture(112, 112);
constexpr int kMixMin = -100;
constexpr int kMixMax = 100;

// The radio of each predefined frame type, by its code, with its style sheet's resource slot.
struct FrameRadio
{
    int code;
    QRadioButton* Ui::qAircraft::*radio;
    int styleSlot;
};
constexpr FrameRadio kFrameRadios[] = {
    {0, &Ui::qAircraft::RB_4M, res::Frame4MStyle},     {1, &Ui::qAircraft::RB_4M_X, res::Frame4MXStyle},
    {2, &Ui::qAircraft::RB_Y6, res::FrameY6Style},     {3, &Ui::qAircraft::RB_Y6_X, res::FrameY6XStyle},
    {4, &Ui::qAircraft::RB_6M, res::Frame6MStyle},     {5, &Ui::qAircraft::RB_6M_X, res::Frame6MXStyle},
    {6, &Ui::qAircraft::RB_8M, res::Frame8MStyle},     {7, &Ui::qAircraft::RB_8M_X, res::Frame8MXStyle},
    {8, &Ui::qAircraft::RB_8MUD, res::Frame8MUDStyle}, {9, &Ui::qAircraft::RB_X8, res::FrameX8Style},
};

std::string mixName(int motor, int axis)
{
    return "g_config.aircraft.custom_mix[" + std::to_string(motor) + "][" + std::to_string(axis) + "]_0";
}

} // namespace

qAircraft::qAircraft(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qAircraft>())
    , m_typeParam(kTypeName)
{
    ui->setupUi(this);
    addBindings();
    setPageInfo({tr("Aircraft"), nullptr, QStringLiteral("Aircraft")});
    ui->qAircraft_tabWidget->setContentsMargins(3, 3, 3, 3);
    ui->qAircraft_tabWidget->tabBar()->hide(); // the page's own buttons switch the tabs

    bindMixSpinBoxes();
    bindings()->add({.widget = nullptr, .name = kTypeName});
    for (int k = 0; k < kMixValues; ++k)
        bindings()->add({.widget = m_mixBoxes[static_cast<std::size_t>(k)],
                         .name = m_mixParams[static_cast<std::size_t>(k)].name(),
                         .ownEnter = true});

    const qResources* resources = qResources::instance();
    for (const FrameRadio& frame : kFrameRadios) {
        QRadioButton* radio = ui.get()->*frame.radio;
        if (resources != nullptr)
            radio->setStyleSheet(resources->text(frame.styleSlot));
        addPictureCaption(radio, kFramePicture);
        connect(radio, &QRadioButton::clicked, this, &qAircraft::OnNormalType);
    }
    connect(ui->RB_CUSTOMIZE, &QRadioButton::clicked, this, &qAircraft::OnCustomizeBtn);
    for (QPushButton* reset : {ui->BTN_RESET1, ui->BTN_RESET2})
        connect(reset, &QPushButton::clicked, this, &qAircraft::onReset);
    for (QPushButton* flip : {ui->pB_Basic, ui->pB_Advanced})
        connect(flip, &QPushButton::clicked, this, &qAircraft::ChangeTabPage);

    m_motorTest = new qMotorTestDlg(mainWindowWidget());
    if (mainWindowWidget() == nullptr)
        m_motorTest->setParent(this, m_motorTest->windowFlags()); // no main window (tests): the page owns it
    m_motorTest->hide();
    ui->RB_8MUD->hide(); // reported by some controllers, never chosen here
}

qAircraft::~qAircraft() = default;

void qAircraft::bindMixSpinBoxes()
{
    for (int motor = 0; motor < kMotors; ++motor) {
        for (int axis = 0; axis < kAxes; ++axis) {
            const int k = motor * kAxes + axis;
            auto* box = new ZudSpinBox(this);
            box->setObjectName(QStringLiteral("Param_%1").arg(k + 1));
            box->setRange(kMixMin, kMixMax);
            box->setValue(0);
            box->setSuffix(tr(" %"));
            box->setButtonSymbols(QAbstractSpinBox::NoButtons);
            box->setFont(QFont(QStringLiteral("Arial")));
            box->setAlignment(Qt::AlignCenter);
            box->setMinimumWidth(70);
            ui->gridLayout_3->addWidget(box, motor + 1, axis + 1);
            m_mixBoxes[static_cast<std::size_t>(k)] = box;
            m_mixParams[static_cast<std::size_t>(k)] = params::Param(mixName(motor, axis));
            connect(box, &ZudSpinBox::valueChanged, this, &qAircraft::CompareWithMemory);
            connect(box, &ZudSpinBox::edited, this, &qAircraft::OnConfigure);
        }
    }
}

int qAircraft::currentTab() const
{
    return ui->qAircraft_tabWidget->currentIndex();
}

QRadioButton* qAircraft::radioOf(int type) const
{
    if (type == kCustomType)
        return ui->RB_CUSTOMIZE;
    for (const FrameRadio& frame : kFrameRadios) {
        if (frame.code == type)
            return ui.get()->*frame.radio;
    }
    return nullptr;
}

std::optional<int> qAircraft::selectedAircraftType() const
{
    for (const FrameRadio& frame : kFrameRadios) {
        if ((ui.get()->*frame.radio)->isChecked())
            return frame.code;
    }
    if (ui->RB_CUSTOMIZE->isChecked())
        return kCustomType;
    return std::nullopt;
}

void qAircraft::setCustomMixEnabled(bool on)
{
    for (ZudSpinBox* box : m_mixBoxes)
        box->setEnabled(on);
    for (QLabel* label : {ui->label, ui->label_10, ui->label_11, ui->label_12, ui->label_13, ui->label_2, ui->label_3,
                          ui->label_4, ui->label_5, ui->label_6, ui->label_7, ui->label_8, ui->label_9})
        label->setEnabled(on);
}

void qAircraft::OnNormalType()
{
    setCustomMixEnabled(false);
    OnConfigure();
}

void qAircraft::OnCustomizeBtn()
{
    setCustomMixEnabled(true);
    OnConfigure();
}

void qAircraft::OnConfigure()
{
    // Before the controller's frame type arrived no radio is checked: there is no type to write.
    const std::optional<int> type = selectedAircraftType();
    if (!type) {
        debugPrint(3, "Aircraft", "No frame type chosen yet: nothing written");
        return;
    }
    m_typeParam.write(*type);
    if (*type == kCustomType)
        writeCustomMix();
}

void qAircraft::writeCustomMix()
{
    const std::vector<QWidget*> boxes(m_mixBoxes.begin(), m_mixBoxes.end());
    // Once the values missing are read, the mixer goes, while the custom type is still the one chosen.
    const auto again = [this] {
        if (selectedAircraftType() == kCustomType)
            writeCustomMix();
    };
    if (!bindings()->writeBatch(boxes, again))
        return;
    // What was sent is the reference now; the marks stay until a box changes or a value arrives.
    for (int k = 0; k < kMixValues; ++k)
        m_mixCopy[static_cast<std::size_t>(k)] = m_mixBoxes[static_cast<std::size_t>(k)]->value();
}

void qAircraft::CompareWithMemory()
{
    for (int k = 0; k < kMixValues; ++k) {
        ZudSpinBox* box = m_mixBoxes[static_cast<std::size_t>(k)];
        if (box != nullptr)
            markValueDiffers(m_mixCopy[static_cast<std::size_t>(k)] == box->value(), box);
    }
}

void qAircraft::ChangeTabPage()
{
    ui->qAircraft_tabWidget->setCurrentIndex(currentTab() == 0 ? 1 : 0);
}

void qAircraft::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    if (m_typeParam.exists() && index == m_typeParam.index()) {
        if (const std::optional<std::int64_t> type = m_typeParam.integer()) {
            m_aircraftType = static_cast<int>(*type);
            if (QRadioButton* radio = radioOf(m_aircraftType)) {
                // Checked from code: no click, so the report is not written back.
                radio->setChecked(true);
                const bool custom = m_aircraftType == kCustomType;
                setCustomMixEnabled(custom);
                ui->qAircraft_tabWidget->setCurrentIndex(custom ? 1 : 0);
            }
        }
    }
    showCustomMix(index);
}

void qAircraft::showCustomMix(int index)
{
    bool shown = false;
    for (int k = 0; k < kMixValues; ++k) {
        const params::Param& param = m_mixParams[static_cast<std::size_t>(k)];
        if (!param.exists() || index != param.index())
            continue;
        const std::optional<std::int64_t> value = param.integer();
        if (!value)
            continue;
        // The bindings show the value in the box (they ran first), unless the pilot is making a number there: a late
        // answer would replace it under the cursor, and Enter write it. The copy is the controller's either way.
        m_mixCopy[static_cast<std::size_t>(k)] = static_cast<int>(*value);
        shown = true;
    }
    // Also when the box already showed the value: an echo of a typed value clears its mark; a typed number the
    // bindings kept is marked.
    if (shown)
        CompareWithMemory();
}

void qAircraft::onReset()
{
    std::vector<params::Param> list{m_typeParam};
    list.insert(list.end(), m_mixParams.begin(), m_mixParams.end());
    resetToDefaults(list);
}

void qAircraft::on_BTN_MOTOR_TEST_clicked()
{
    dialogs::runMotorTest(m_motorTest, m_aircraftType, mainWindowWidget());
}

void qAircraft::on_BTN_MOTOR_TEST_2_clicked()
{
    on_BTN_MOTOR_TEST_clicked();
}
