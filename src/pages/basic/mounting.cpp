#include "pages/basic/mounting.h"

#include "ui/resources_table.h"
#include "ui_mounting.h"
#include "widgets/page_bindings.h"
#include "widgets/picture_caption.h"
#include "widgets/zud_spin_box.h"

#include <QPixmap>

#include <vector>

namespace {

const char* const kDirection = "g_config.imu_gps.imu_dir_0";
// Tells the controller to restart its IMU with the new mounting.
const char* const kImuStartFlag = "g_real.config_status.need_send_imu_start_flag_0";
constexpr QSize kDirectionPicture(115, 97);

} // namespace

qMounting::qMounting(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qMounting>())
    , m_imuStartFlag(kImuStartFlag)
{
    ui->setupUi(this);
    addBindings();
    setPageInfo({tr("Mounting"), nullptr, QStringLiteral("Mounting")});
    const qResources* resources = qResources::instance();
    if (resources != nullptr) {
        ui->label_tip->setText(resources->text(res::HintText));
        ui->label_tip->setStyleSheet(resources->text(res::HintStyle));
        ui->label_4->setPixmap(QPixmap(resources->text(res::MountingPicture)));
    }
    ui->label_tip->hide();

    // The direction, then the offsets: one read of all seven on entry, in this order.
    const struct
    {
        QRadioButton* radio;
        int direction;
        int styleSlot;
    } directions[] = {{ui->RB_FRONT, 0, res::MountingFrontStyle},
                      {ui->RB_BACK, 2, res::MountingBackStyle},
                      {ui->RB_LEFT, 3, res::MountingLeftStyle},
                      {ui->RB_RIGHT, 1, res::MountingRightStyle}};
    for (const auto& d : directions) {
        bindings()->add({.widget = d.radio, .name = kDirection, .choice = d.direction});
        if (resources != nullptr)
            d.radio->setStyleSheet(resources->text(d.styleSlot));
        addPictureCaption(d.radio, kDirectionPicture);
        // After the bindings' write of the direction.
        connect(d.radio, &QRadioButton::clicked, this, &qMounting::onMountOriChanged);
    }
    const struct
    {
        ZudDoubleSpinBox* box;
        const char* name;
    } offsets[] = {
        {ui->DSB_IMUx, "g_config.imu_gps.imu_offset_x_0"}, {ui->DSB_IMUy, "g_config.imu_gps.imu_offset_y_0"},
        {ui->DSB_IMUz, "g_config.imu_gps.imu_offset_z_0"}, {ui->DSB_GPSx, "g_config.imu_gps.gps_offset_x_0"},
        {ui->DSB_GPSy, "g_config.imu_gps.gps_offset_y_0"}, {ui->DSB_GPSz, "g_config.imu_gps.gps_offset_z_0"}};
    std::vector<QWidget*> batch;
    for (const auto& o : offsets) {
        bindings()->add({.widget = o.box, .name = o.name, .ownEnter = true});
        connect(o.box, &ZudDoubleSpinBox::edited, this, &qMounting::onOffsetChanged);
        batch.push_back(o.box);
    }
    bindings()->addBatch(batch);
    bindings()->setHint(ui->label_tip);
    connect(ui->BTN_RESET, &QPushButton::clicked, this, &qMounting::onReset);
}

qMounting::~qMounting() = default;

void qMounting::onMountOriChanged()
{
    m_imuStartFlag.write(1);
}

void qMounting::onOffsetChanged()
{
    const std::vector<QWidget*> boxes{ui->DSB_IMUx, ui->DSB_IMUy, ui->DSB_IMUz,
                                      ui->DSB_GPSx, ui->DSB_GPSy, ui->DSB_GPSz};
    // Refused while an offset has no value from the controller: the IMU is not restarted with placeholders. Once the
    // values are read, the offsets and the restart go.
    if (!bindings()->writeBatch(boxes, [this] { onOffsetChanged(); }))
        return;
    m_imuStartFlag.write(1);
    ui->label_tip->hide();
}

void qMounting::onReset()
{
    std::vector<params::Param> list;
    for (const PageBindings::Row& row : bindings()->rows()) {
        const params::Param& param = bindings()->paramOf(row);
        if (list.empty() || list.back().index() != param.index())
            list.push_back(param);
    }
    resetToDefaults(list);
}

void qMounting::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    // An arriving offset is compared at once, not only at the next tick.
    for (const PageBindings::Row& row : bindings()->rows()) {
        if (bindings()->paramOf(row).index() == index && bindings()->kindOf(row) == PageBindings::Kind::ValueBox) {
            bindings()->tick();
            return;
        }
    }
}
