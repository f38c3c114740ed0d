/*
 * Photographs the program's dialogs with made-up data. Style and resources are applied, the
 * command table is loaded from its resource, and fillCache writes values into the global data
 * cache before any dialog is built. Each dialog is shown, driven through its timer slots or
 * setters, and saved on a plain backdrop. Dialogs with their own modal loop are saved from a
 * zero-delay timer that runs inside that loop and then closes them. Every save result is folded
 * into ok, so one failure marks the run failed but all shots are still taken.
 */
#include "gallery.h"

#include "dialogs/channel_list.h"
#include "dialogs/channel_map_dlg.h"
#include "dialogs/motor_test_dlg.h"
#include "dialogs/system_command.h"
#include "dialogs/voltage_calibration_dialog.h"
#include "params/command_table.h"
#include "params/module_records.h"
#include "params/value_cache.h"
#include "ui/app_style.h"
#include "ui/resources_table.h"
#include "upgrade/device_info_dlg.h"
#include "web/login.h"
#include "web/newsletter.h"
#include "web/remote_web_view.h"
#include "web/software_updater.h"
#include "web/web_client/web_results.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>

namespace gallery {

namespace {

// Stores the value as 8 bytes, lowest byte first, so -1 becomes eight 0xFF bytes and 258 becomes
// 02 01 followed by six zeros.
void store(const std::string& name, long long value)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(static_cast<unsigned long long>(value) >> (8 * i));
    opu::GlobalDataCache::instance()->setValue(name, bytes);
}

// Fills the per-function mapping and input entries, the reverse word, the standard range and the
// raw receiver channels that the channel dialogs read, with calibration state 0.
void fillCache()
{
    const int mapping[COMMAND_COUNT] = {0, 1, 2, 3, 6, 4, 5, 16, 7, 8, 16, 16, 16, 16, 9, 16, 16, 10, 16, 16, 16, 11};
    const int inputs[COMMAND_COUNT] = {-4200, 2600, -9800, 700,  8250, 0, -9000, 0, 3100, -6000, 0,
                                       0,     0,    0,     1200, 0,    0, -8000, 0, 0,    0,     9000};
    for (int f = 0; f < COMMAND_COUNT; ++f) {
        store(syscmd::mapperName(f), mapping[f]);
        store(syscmd::inputName(f), inputs[f]);
    }
    store(syscmd::kReverseWord, 0xFFFFFFF6u);
    store(syscmd::kStandardRangeMin, -10000);
    store(syscmd::kStandardRangeMax, 10000);
    const int raw[kReceiverChannels] = {-4200, 2600, -9800, 700, -8000, 0, 8250, 3100,
                                        -6000, 1200, 9000,  0,   0,     0, 0,    0};
    for (int n = 0; n < kReceiverChannels; ++n)
        store(syscmd::rawInputName(n), raw[n]);
    store(syscmd::kStickCalibrationState, 0);
}

// The dialog on a plain backdrop, so its rounded, translucent skin shows as it does over the main window.
bool save(QWidget* dialog, const QDir& out, const QString& name)
{
    // Pending events are processed first, so the dialog has laid out and painted before it is
    // grabbed.
    QApplication::processEvents();
    const QPixmap shot = dialog->grab();
    // Adds 16 pixels of backdrop on each side, so a 300x200 grab becomes a 332x232 image.
    QImage canvas(shot.size() + QSize(32, 32), QImage::Format_ARGB32);
    canvas.fill(QColor("#5b6770"));
    QPainter painter(&canvas);
    painter.drawPixmap(16, 16, shot);
    painter.end();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    return reportSaved(canvas.save(path), path);
}

// Saves a dialog that runs its own modal loop, from inside that loop.
void whileModal(QWidget* dialog, const std::function<void()>& inside)
{
    // A zero-delay timer fires at the next event processing, which is inside the modal loop when
    // the caller starts one right after. Closing the dialog then ends that loop. Parenting the
    // timer to the dialog ties it to the dialog's lifetime.
    QTimer::singleShot(0, dialog, [dialog, inside] {
        inside();
        dialog->close();
    });
}

} // namespace

bool shootDialogs(const QString& outPath)
{
    applyApplicationStyle();
    qResources resources;
    resources.loadResources();
    opu::QCommandTable table;
    table.loadConfig(QStringLiteral(":/Config/cmdTable.txt"));
    fillCache();

    const QDir out(outPath);
    bool ok = true;

    ChannelMapDlg map;
    map.show();
    // Entering and one forced timeout read the filled cache, so the first shot shows the mapped
    // channels.
    map.onDialogEnter();
    map.onTimeout();
    ok = save(&map, out, QStringLiteral("channel_map")) && ok;
    map.findChild<QPushButton*>(QStringLiteral("BTN_CALIBRATION"))->click();
    ok = save(&map, out, QStringLiteral("channel_map_calibration_start")) && ok;
    // The calibration shots are driven by storing a new calibration state and forcing another
    // timeout. The stored values 2 and 5 give the screens saved as moving and done.
    store(syscmd::kStickCalibrationState, 2);
    map.onTimeout();
    ok = save(&map, out, QStringLiteral("channel_map_calibration_moving")) && ok;
    store(syscmd::kStickCalibrationState, 5);
    map.onTimeout();
    ok = save(&map, out, QStringLiteral("channel_map_calibration_done")) && ok;
    // Pairs with onDialogEnter before the dialog is hidden.
    map.onDialogLeave();
    map.hide();

    ChannelList* list = map.picker();
    list->setSliderRange(10000, -10000);
    whileModal(list, [&] {
        list->onTimeout();
        ok = save(list, out, QStringLiteral("channel_list_basic")) && ok;
    });
    list->setup(true, QString());
    // The single-function shot selects the command whose mapper name is found in the loaded table.
    list->setFunction(table.indexOf(syscmd::mapperName(COMMAND_IOC)));
    whileModal(list, [&] {
        list->onTimeout();
        ok = save(list, out, QStringLiteral("channel_list_single")) && ok;
    });
    list->setup(false, QStringLiteral("IOC"));

    qMotorTestDlg motor;
    // Each aircraft type number is paired with the name its shot is saved under.
    for (const auto& [type, name] : {std::pair{1, "motor_test_quad_x"}, std::pair{5, "motor_test_hexa_x"},
                                     std::pair{9, "motor_test_x8"}, std::pair{8, "motor_test_custom"}}) {
        motor.setAircraftType(type);
        motor.show();
        ok = save(&motor, out, QString::fromLatin1(name)) && ok;
        motor.hide();
    }

    voltageCalibrationDialog voltage;
    voltage.calibrationBox()->setValue(12.35);
    voltage.show();
    voltage.currentVoltageField()->setText(QStringLiteral("12.4 V"));
    ok = save(&voltage, out, QStringLiteral("voltage_calibration")) && ok;
    // The second shot uses 31.0 and the translated DISCONNECTED text, and is saved as the refused
    // state.
    voltage.calibrationBox()->setValue(31.0);
    voltage.currentVoltageField()->setText(QCoreApplication::translate("voltageCalibrationDialog", "DISCONNECTED"));
    ok = save(&voltage, out, QStringLiteral("voltage_calibration_refused")) && ok;

    // The web windows, filled as the web service would leave them (no page is fetched here).
    qLogin login;
    login.findChild<QLineEdit*>(QStringLiteral("lineEditEmail"))->setText(QStringLiteral("pilot@veltro.test"));
    login.findChild<QLineEdit*>(QStringLiteral("lineEditPassword"))->setText(QStringLiteral("secret"));
    // Shows the same Error: prefix and text that the dialog gives for error code 3001.
    login.findChild<QLabel*>(QStringLiteral("label_MSG"))->setText(QStringLiteral("Error:") + qLogin::errorText(3001));
    login.show();
    ok = save(&login, out, QStringLiteral("login")) && ok;
    login.hide();

    qSoftwareUpdater updater;
    SoftwareInfo offer{0x01020000, QString(), QString(), true};
    updater.showNoUpdates();
    updater.show();
    ok = save(&updater, out, QStringLiteral("software_updater_none")) && ok;
    updater.hide();
    updater.showSoftwareInfo(offer); // no main window here: nothing runs it modally
    // Fixed HTML replaces the release notes, so nothing is fetched.
    updater.view()->setHtml(QStringLiteral("<h2>Veltro 1.2</h2><ul><li>Faster parameter reads.</li>"
                                           "<li>Clearer help pages.</li></ul><p><a href=\"https://example.org\">"
                                           "All releases</a></p>"));
    updater.show();
    ok = save(&updater, out, QStringLiteral("software_updater_mandatory")) && ok;
    updater.hide();

    newsletter news;
    news.setHtml(QStringLiteral("<h3>Announcement</h3><p>New firmware for the T6 is out. Read the "
                                "<a href=\"https://example.org/t6/news\">news</a>.</p>"));
    news.show();
    ok = save(&news, out, QStringLiteral("newsletter")) && ok;
    news.hide();

    // The module information dialog: the IMU alone, then the main controller with the receiver.
    const auto record = [](int module, std::uint32_t firmware, const char* hardwareId) {
        // Puts the module number in byte 0, the hardware ID from byte 2 on without a terminator,
        // the firmware through setFirmwareVersion and 1 in byte 19. It then passes the record to
        // storeModuleRecord.
        DeviceInfoRecord r;
        r.bytes[0] = static_cast<std::uint8_t>(module);
        std::copy(hardwareId, hardwareId + std::strlen(hardwareId), r.bytes + 2);
        r.setFirmwareVersion(firmware);
        r.bytes[19] = 1;
        params::storeModuleRecord(r);
    };
    record(1, 0x03020400, "T6MC000001");
    record(2, 0x03020B00, "T6IMU00007");
    record(9, 0x02010000, "T6RX240003");
    DeviceInfoDlg info;
    // With only a primary module set, the dialog shows one row. Setting modules 1 and 9 gives two
    // rows, and each row gets its button text by index 0 or 1.
    info.setPrimaryModule(2);
    // The texts the upgrade page hands the dialog, in the program's language.
    const auto pageText = [](const char* text) { return QCoreApplication::translate("qUpgradePage", text); };
    info.setUpgradeButtonText(pageText("Latest version:") + QStringLiteral("3.2"), 0);
    info.show();
    ok = save(&info, out, QStringLiteral("device_info_one_row")) && ok;
    info.setPrimaryModule(1);
    info.setSecondaryModule(9);
    info.setUpgradeButtonText(pageText("New version available:") + QStringLiteral("3.3"), 0);
    info.setUpgradeButtonText(pageText("No updates"), 1);
    ok = save(&info, out, QStringLiteral("device_info_two_rows")) && ok;
    info.hide();
    // The firmware updater shots come last and are folded into the same result.
    ok = shootFirmwareUpdater(outPath) && ok;
    return ok;
}

// Lets other gallery files use the same backdrop save with a plain folder string.
bool saveOnBackdrop(QWidget* dialog, const QString& out, const QString& name)
{
    return save(dialog, QDir(out), name);
}

} // namespace gallery
