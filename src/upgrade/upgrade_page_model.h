#pragma once

#include "params/device_info.h"

#include <QMutex>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

struct FirmwareDataInfo;

// What the upgrade page knows and decides about the bus modules, without a widget: which module records are kept,
// which modules answered lately (a miss counter per module id, counted in poll cycles), the poll cycle that asks
// them, the firmware checks asked for once per connection and those that wait for a login, which module must be
// upgraded, and when an upgrade may start or the update dialog should open. The page shows the outcome.
//
// The pending checks are guarded by a lock; everything else is used on the GUI thread only.
class UpgradePageModel
{
public:
    // One bit per row of the page's module table.
    enum ModuleRowMask : int {
        RowMc = 0x01,
        RowImu = 0x02,
        RowGps = 0x04,
        RowLed = 0x08,
        RowPmu = 0x10,
        RowReceiver = 0x20,
        RowNv08c = 0x40,
        RowGlonass = 0x80,
    };
    // The order in which every walk over the rows visits them.
    static constexpr std::array<int, 8> kRowOrder{RowMc,  RowImu,     RowLed,      RowGps,
                                                  RowPmu, RowGlonass, RowReceiver, RowNv08c};

    // The module id of a row bit, 0 for none; the row bit of a module id, 0 for a module without a row.
    static int moduleOfRow(int bit);
    static int rowOfModule(int moduleId);

    // Why a module must be upgraded, or why the page's message says the versions do not match.
    enum class MustUpgrade {
        None,
        Imu,
        Geomast,
        ControllerTooOld, // the application is newer than the main controller's firmware
        ApplicationTooOld,
    };

    // Why an upgrade may not start; the first that holds wins.
    enum class Refusal {
        None,
        DialogOpen, // the update or the software update dialog is on screen
        NoLink,
        NoServer, // no server configuration yet
        NoLogin,
    };

    // The update dialog for a module with newer firmware: not opened, opened, or opened after showing the page.
    enum class OpenUpdater {
        No,
        InPlace,
        OnToolsPage,
    };
    // What a firmware check result means for its module.
    struct FirmwareOffer
    {
        bool newer = false; // the offered firmware is newer than the installed one
        QString version;    // "a.b" of the offered version
        OpenUpdater open = OpenUpdater::No;
    };

    // What the poll timer does on one of its periods: ask a module (0: none) and, at the end of a cycle, count a miss
    // for every module.
    struct PollStep
    {
        int askModule = 0;
        bool cycleEnded = false;
    };

    UpgradePageModel();

    // --- Module records ---

    // The record as it is kept, or none for a module id outside 1 to 15. A main controller older than the x.x.4
    // firmware counts as 0.5, so the version check reports it too old.
    static std::optional<DeviceInfoRecord> recordToKeep(DeviceInfoRecord record);
    // The receiver's frequency band by its record's variant byte; other variants keep the current band.
    static QString receiverBand(int variant, const QString& current);
    // The IMU and the Geomast must run a firmware whose third version byte is 11.
    static MustUpgrade mustUpgrade(int moduleId, std::uint32_t firmware);
    // The main window's comparison of the application's and the main controller's version bytes.
    static MustUpgrade controllerMismatch(int difference);

    // A record of the module was shown.
    void moduleAnswered(int moduleId);
    // True once per connection, on the first main controller record: time for the main window's version check.
    bool takeControllerVersionCheck();

    // --- Poll cycle and missing modules ---

    void pageEntered();
    void pageTicked();
    PollStep pollTimerFired(bool uploading);
    // The module answered within the last poll cycles.
    bool recentlySeen(int moduleId) const;
    // The rows of the watched modules (IMU, PMU, NV08C, Geomast) that stopped answering; none while uploading.
    int missingRows(bool uploading) const;

    // --- Firmware checks ---

    void linkCameUp(bool uploading);
    // True when the row's module was not yet checked since the link came up; marks it checked.
    bool takeFirmwareCheck(int bit);
    // The checks of a mask to send now, as a mask; logged out, they wait for the login and none is sent.
    int checksToSend(int mask, bool loggedIn);
    int pendingChecks();
    void addPendingChecks(int mask);
    void clearPendingChecks();
    // True and the bit removed when the check waited for the login.
    bool takePendingCheck(int bit);
    // What a check result offers against the installed firmware; none for a result without version, file or size.
    static std::optional<FirmwareOffer> firmwareOffer(const FirmwareDataInfo& info, std::uint32_t installed,
                                                      bool updaterVisible);

    // --- Starting an upgrade ---

    // The server configuration and the login come from the application model, read only when the checks before
    // them passed (a read of an absent name adds it empty).
    static Refusal upgradeRefusal(bool dialogOpen, bool linkUp);
    // The modules whose upgrade the module information dialog may start.
    static bool dialogMayUpgrade(int moduleId);

private:
    int queryStage = 0;
    int tickCount = 0;
    bool pollRequested = false;
    std::array<std::uint8_t, 16> missCount{};
    bool fwCheckDone = false;
    int checkedMask = 0;
    QMutex pendingLock;
    int pendingCheckMask = 0;
};
