/*
 * Holds the internal engineering page and the tab container that hosts it. Its buttons open ports,
 * set the link CRC seed, ping or upgrade modules, and query, reset, dump or load the parameter
 * table. They also write a module's hardware id. Raw frames go through devframes to the link
 * captured at construction, while table requests go through devtable. Incoming frames enter
 * through acceptsDevEvent: it sends hex text to the panes by signal and queues module records,
 * which refreshFromDevice takes later to show the newest one.
 */
#include "devtools/internal_page.h"

#include "core/global_cfg.h"
#include "core/prompt.h"
#include "devtools/common_config_dlg.h"
#include "devtools/core/engineering_frames.h"
#include "devtools/core/param_table_tools.h"
#include "dialogs/config_mgr.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "link/dev_io.h"
#include "params/param_access.h"
#include "upgrade/engine/dev_upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

QSettings appSettings()
{
    // Every call builds a fresh QSettings on the same names, so a value set through one is seen by
    // the next.
    return QSettings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
}

QByteArray hexOf(const std::vector<std::uint8_t>& bytes)
{
    QByteArray out;
    // Example: bytes {0x0A, 0xFF} give "0A FF ".
    for (const std::uint8_t byte : bytes)
        out += QByteArray::number(byte, 16).rightJustified(2, '0').toUpper() + ' ';
    return out;
}

} // namespace

qInternalPage::qInternalPage(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , m_io(opu::currentDevIo())
{
    ui.setupUi(this);
    ui.lineEdit->setStyleSheet(QStringLiteral("background-image:url();"));
    // With this page as the context, the connection ends when the page is destroyed.
    devtable::onQueryFinished(this, [this](int count) { onQueryCommandFinished(count); });
    // The byte groups' "write" buttons and "Upgrade (Gimbal)" have no action yet: left unconnected.
    connect(this, &qInternalPage::refreshHexOutput, this, &qInternalPage::onRefreshHexOutput);
    ui.progressBar->hide();
    ui.groupBox_bit->hide();
    if (auto* connector = qConnector::instance())
        connect(connector, &qConnector::connectionChanged, this, &qInternalPage::changeConnection);
    for (QPushButton* button : {ui.BTN_MC, ui.BTN_IMU, ui.BTN_GPS, ui.BTN_LED, ui.BTN_RADIO, ui.BTN_PMU,
                                ui.BTN_RECEIVER, ui.BTN_NV08C, ui.BTN_GLONASS, ui.BTN_BLUETOOTH})
        connect(button, &QPushButton::clicked, this, &qInternalPage::onUpgradeButtonClicked);
    ui.groupBox_EXP->setEnabled(false);
    commonConfigDlg = new qCommonConfigDlg(this);
    commonConfigDlg->setStyleSheet(QStringLiteral("background-image:url();"));
    const QSettings settings = appSettings();
    // The box starts checked unless the stored value is exactly "false", so a missing key also
    // shows it checked.
    ui.checkBox_ShowId->setChecked(!(settings.contains(QStringLiteral("isShowCmd")) &&
                                     settings.value(QStringLiteral("isShowCmd")).toString() == QLatin1String("false")));
    ui.checkBox_AUTO->hide();
    ui.lineEdit_CRC->setToolTip(QStringLiteral("T6\t0x3692\nVTM\t0x3692\nORISM\t0x7000\noris-H\t0x8000\noVid\t0xD000"));
    // textEdited fires only for the user's typing, not for setText, so this flag records a
    // developer's own choice of device id.
    connect(ui.lineEdit, &QLineEdit::textEdited, this, [this] { m_deviceIdEdited = true; });
}

qInternalPage::~qInternalPage() = default;

void qInternalPage::onPageTick() {}
void qInternalPage::onPageLeave() {}

void qInternalPage::onPageEnter()
{
    // The seed is shown as bare hex without a prefix. Example: 4660 shows as "1234".
    ui.lineEdit_CRC->setText(QString::number(GlobalCfg::instance()->crcSeed, 16));
}

std::uint8_t qInternalPage::deviceIdFrom(const QLineEdit* field) const
{
    // The field is read as hex, and a parse failure gives 0. Example: "1A" gives 26, while "1FF"
    // gives 511, which is cut to 0xFF.
    return static_cast<std::uint8_t>(field->displayText().toInt(nullptr, 16));
}

void qInternalPage::clearPanes()
{
    ui.RESULT_HEADER->clear();
    ui.RESULT_BODY->clear();
}

bool qInternalPage::acceptsDevEvent(const std::uint8_t* body)
{
    // Hex panes are updated for table and parameter replies. The return is true only when a module
    // record was queued, and the record waits in m_replies for refreshFromDevice.
    const devframes::EngineeringReply reply = devframes::decodeReply(body);
    if (reply.hexShown)
        emit refreshHexOutput(hexOf(reply.header), hexOf(reply.records));
    if (reply.moduleRecord) {
        m_replies.post(*reply.moduleRecord);
        return true;
    }
    return false;
}

void qInternalPage::refreshFromDevice()
{
    const auto records = m_replies.takeAll();
    if (records.empty())
        return;
    // When several records arrived since the last call, only the newest one is shown.
    m_deviceInfo = records.back();
    const char* id = reinterpret_cast<const char*>(m_deviceInfo.hardwareId());
    // strnlen stops at 10 bytes, so an id with no terminating zero is still cut to its ten
    // characters.
    ui.label_Device_HWID->setText(QString::fromLatin1(id, static_cast<int>(strnlen(id, 10))));
    // The hardware-id write goes to the module the developer chose, not to whichever module answered last.
    if (!ui.lineEdit->hasFocus() && !m_deviceIdEdited)
        ui.lineEdit->setText(QString::number(m_deviceInfo.moduleId(), 16));
    // The flag is cleared on each refresh that had records. An edit therefore protects the field
    // from one update only, and after that only focus keeps it.
    m_deviceIdEdited = false;
}

void qInternalPage::onRefreshHexOutput(const QByteArray& header, const QByteArray& body)
{
    clearPanes();
    ui.RESULT_HEADER->setPlainText(QString::fromLatin1(header));
    ui.RESULT_BODY->setPlainText(QString::fromLatin1(body));
}

void qInternalPage::on_BTN_OPEN_clicked()
{
    const QString port = ui.comboBox_Device->currentText();
    // The current link is closed before the chosen port is opened on it.
    m_io->close();
    debugPrint(2, "Device", "Open device:%s", port.toUtf8().constData());
    m_io->onCommDeviceArrival(port.toStdWString());
}

void qInternalPage::on_BTN_SET_CRC_clicked()
{
    m_io->close();
    m_io->reopen();
    // The field is read as hex and cut to 16 bits. Example: "12345" gives the seed 0x2345.
    const qulonglong value = ui.lineEdit_CRC->displayText().toULongLong(nullptr, 16);
    std::printf("set CRC = 0x%.4llx\n", value);
    const auto seed = static_cast<std::uint16_t>(value);
    // The link is closed and reopened before the new seed is set, and the config copy is stored
    // before reconnecting. Frames after the reconnect are then built and checked with the new
    // seed.
    devframes::setLinkCrcSeed(seed);
    GlobalCfg::instance()->crcSeed = seed;
    m_io->reconnect();
}

void qInternalPage::on_BTN_TEST_clicked()
{
    const std::uint8_t id = deviceIdFrom(ui.lineEdit_2);
    std::printf("Ping Device ID : 0x%.2X \n", id);
    if (auto* connector = qConnector::instance())
        connector->queryLoaderState(id, 0);
}

void qInternalPage::on_pushButtonTest_clicked()
{
    const std::uint8_t id = deviceIdFrom(ui.lineEdit_2);
    if (auto* upgrade = opu::DevUpgrade::instance()) {
        upgrade->setTarget(id, 0, 0);
        upgrade->sendEnterUpgrade();
    }
}

void qInternalPage::on_pushButtonUpdate_clicked()
{
    const std::uint8_t id = deviceIdFrom(ui.lineEdit_2);
    std::printf("Upgrade Device ID : 0x%.2X \n", id);
    startUpgrade(id);
}

void qInternalPage::onUpgradeButtonClicked()
{
    static const std::map<QString, std::uint8_t> ids = {
        {QStringLiteral("BTN_MC"), 0x01},       {QStringLiteral("BTN_IMU"), 0x02},
        {QStringLiteral("BTN_GPS"), 0x03},      {QStringLiteral("BTN_LED"), 0x04},
        {QStringLiteral("BTN_RADIO"), 0x06},    {QStringLiteral("BTN_PMU"), 0x07},
        {QStringLiteral("BTN_RECEIVER"), 0x09}, {QStringLiteral("BTN_NV08C"), 0x0A},
        {QStringLiteral("BTN_GLONASS"), 0x0B},
    };
    // Called without a sender, or from a button missing from the map, this gives id 0 and stops
    // below.
    const auto found = sender() ? ids.find(sender()->objectName()) : ids.end();
    const std::uint8_t id = found == ids.end() ? 0 : found->second;
    std::printf("Upgrade Device ID : 0x%.2X \n", id);
    if (id == 0) {
        debugPrint(3, "Internal", "Device Id Invalid!");
        return;
    }
    startUpgrade(id);
}

void qInternalPage::startUpgrade(std::uint8_t deviceId)
{
    auto* connector = qConnector::instance();
    // The main controller answers directly until its first module reply; every other module through the bus.
    const int mode = deviceId == 1 && connector ? connector->deviceInfoPending() : 0;
    if (auto* upgrade = opu::DevUpgrade::instance())
        upgrade->setTarget(deviceId, 0, mode);
    if (connector)
        connector->runConsoleCommand(L"dlgup");
}

void qInternalPage::onWriteLedHWInfo()
{
    const std::uint8_t id = deviceIdFrom(ui.lineEdit);
    std::printf("Device ID : 0x%.2X \n", id);
    const QString hardwareId = ui.lineEdit_LED_HWID->text();
    // The size counts UTF-16 units, so the field must hold exactly ten of them.
    if (hardwareId.size() != devframes::kHardwareIdLength) {
        prompt::show(prompt::Icon::Warning, nullptr, tr("Error"), tr("Hardware ID invalid!"));
        return;
    }
    // The frame carries one byte a character: a character beyond Latin-1 would go out as "?" in the module's id.
    const bool latin1 = std::all_of(hardwareId.cbegin(), hardwareId.cend(),
                                    [](QChar c) { return c.unicode() <= 0xFF; });
    if (!latin1) {
        prompt::show(prompt::Icon::Warning, nullptr, tr("Error"),
                     tr("Hardware ID invalid! Use only Latin-1 characters (one byte each)."));
        return;
    }
    const auto frame = devframes::hardwareIdFrame(id, hardwareId.toLatin1().toStdString());
    // The frame goes straight to the link captured at construction, without waiting for any
    // answer.
    m_io->write(frame.data(), static_cast<int>(frame.size()));
}

void qInternalPage::on_BTN_QUERY_clicked()
{
    clearPanes();
    // The index field is read as hex here. Example: "1F" asks for index 31.
    const auto index = static_cast<std::uint16_t>(ui.lineEdit_ID->displayText().toInt(nullptr, 16));
    std::printf("query Id = %d\n", index);
    const auto frame = devframes::tableEntryQuery(index);
    m_io->write(frame.data(), static_cast<int>(frame.size()));
}

void qInternalPage::on_BTN_REQUEST_clicked()
{
    clearPanes();
    // The same index field is read in decimal here, so "10" asks for index 10.
    devtable::read(static_cast<std::uint16_t>(ui.lineEdit_ID->displayText().toInt(nullptr, 10)));
}

void qInternalPage::on_BTN_RESET_clicked()
{
    clearPanes();
    devtable::reset(static_cast<std::uint16_t>(ui.lineEdit_ID->displayText().toInt(nullptr, 16)));
}

void qInternalPage::on_BTN_RESET_ALL_clicked()
{
    clearPanes();
    devtable::resetAll();
    // The read-all request is sent right after the reset-all.
    devtable::readAll();
}

void qInternalPage::on_BTN_WRITE_clicked()
{
    // This only clears the panes and sends nothing.
    clearPanes();
}

void qInternalPage::on_BTN_QUERY_ALL_clicked()
{
    // A query without a link would empty the table and never finish: keep what we have.
    if (!params::linkIsUp()) {
        debugPrint(3, "Internal", "Update Config: the link is down; the current parameter table is kept");
        return;
    }
    devtable::startQuery();
}

void qInternalPage::on_BTN_DUMP_clicked()
{
    devtable::dump(QStringLiteral("cmdTable.txt"));
}

void qInternalPage::on_BTN_LOAD_CFG_clicked()
{
    QSettings settings = appSettings();
    const QString folder = settings.value(QStringLiteral("path/config")).toString();
    const QString file = qConfigMgr::chooseFile(nullptr, QString(), folder, QStringLiteral("Config File(*.txt *.*)"),
                                                false);
    if (file.isEmpty())
        return;
    settings.setValue(QStringLiteral("path/config"), QFileInfo(file).absolutePath());
    // Loading empties the table first: a file that cannot be read must not cost the table we have.
    if (QFile probe(file); !probe.open(QIODevice::ReadOnly)) {
        debugPrint(3, "Internal", "Load config: cannot read %s; the current parameter table is kept",
                   file.toUtf8().constData());
        return;
    }
    // The printed size is the record count that load returns.
    std::printf("Load config finished ,size = %d \n", devtable::load(file));
}

void qInternalPage::onQueryCommandFinished(int count)
{
    // Only internal builds dump the table and reload every parameter here; this program is none.
    static_cast<void>(count);
}

void qInternalPage::on_checkBox_AUTO_clicked(bool checked)
{
    // While looping, the manual query button is disabled. Checking the box starts a query at once,
    // and unchecking it stops the running one.
    ui.BTN_QUERY_ALL->setEnabled(!checked);
    devtable::setQueryLoop(checked);
    if (checked)
        devtable::startQuery();
    else
        devtable::stopQuery();
}

void qInternalPage::on_BTN_COMMON_clicked()
{
    commonConfigDlg->show();
}

void qInternalPage::on_checkBox_ShowId_clicked(bool checked)
{
    appSettings().setValue(QStringLiteral("isShowCmd"), checked);
}

void qInternalPage::on_BTN_FACTORY_TEST_clicked()
{
    // This writes 1 to the named parameter through the params layer.
    params::Param(QStringLiteral("g_real.config_status.factory_output_test_request_0").toStdString()).write(1);
}

void qInternalPage::onDumpButtonClicked()
{
    m_io->toggleDump();
}

void qInternalPage::changeConnection(bool connected)
{
    // Only a disconnect changes the label. After a reconnect the dashes stay until
    // refreshFromDevice shows a record.
    if (!connected)
        ui.label_Device_HWID->setText(QStringLiteral("--------"));
}

void qInternalPage::collectBitBytes(std::uint8_t* bytes) const
{
    // Group 1's spin boxes are named "SpinBit0" to "SpinBit7", and group n's are "SpinBit0_n" to
    // "SpinBit7_n". A spin box that cannot be found adds nothing.
    for (int group = 1; group <= 8; ++group) {
        const QString suffix = group == 1 ? QString() : QStringLiteral("_%1").arg(group);
        int sum = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (auto* spin = findChild<QSpinBox*>(QStringLiteral("SpinBit%1%2").arg(bit).arg(suffix)))
                sum += spin->value() << bit;
        // The sum is ORed into the caller's byte, so bytes must hold eight entries, and bits
        // already set there stay set. Example: SpinBit0 = 1 and SpinBit3 = 1 give 0x09.
        bytes[group - 1] |= static_cast<std::uint8_t>(sum);
    }
}

qInternalPageBase::qInternalPageBase(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    static const QString pageIcons[3] = {QStringLiteral(":/Utility/res/page_info_normal.png"),
                                         QStringLiteral(":/Utility/res/page_info_hover.png"),
                                         QStringLiteral(":/Utility/res/page_info_focus.png")};
    setPageInfo(PageInfo{tr("Internal"), pageIcons, QString()});
    // The internal page is made as tab 0 and registered as a listener on the link that is current
    // at this moment.
    page = new qInternalPage(this, 0, 1, 28);
    addTabPage(page, -1);
    opu::currentDevIo()->addListener(page);
    layoutTabs();
}

void qInternalPageBase::enterPage()
{
    // current is reset to -1 before the first tab is focused.
    current = -1;
    focusPage(0);
}

void qInternalPageBase::leavePage()
{
    // When no sub-page is current (current is -1), nothing is told to leave.
    if (current >= 0)
        if (auto* sub = subPage(current))
            sub->leavePage();
}
