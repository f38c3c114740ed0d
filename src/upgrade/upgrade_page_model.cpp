/*
 * Maps the upgrade page's table rows to bus module ids and makes the page's decisions without
 * touching a widget: which module records are kept, which module must be upgraded, which firmware
 * checks go out, and whether an upgrade may start. A poll cycle runs in three steps. pageTicked
 * raises a request every kTicksPerPoll ticks. pollTimerFired then walks five periods, naming the
 * module to ask and adding a miss to every module's counter at the end. moduleAnswered sets a
 * module's counter back to zero, and recentlySeen and missingRows read the counters. linkCameUp
 * clears the once-per-connection check state, and the mask of checks waiting for a login is the
 * only state kept under a lock.
 */
#include "upgrade/upgrade_page_model.h"

#include "core/app_model.h"
#include "web/web_client/version_text.h"
#include "web/web_client/web_results.h"

#include <QMutexLocker>

namespace {

// A module counts as seen while its counter is below this, so fewer than three cycle ends have
// passed since its last answer.
constexpr int kMissLimit = 3;
// Being at or above kMissLimit, this makes every module count as missing after page entry until it
// answers again.
constexpr int kMissAfterEntry = 10;
// The IMU's and the Geomast's firmware must carry this third version byte.
constexpr int kRequiredSensorFirmware = 11;
// A poll cycle is due every this many page ticks.
constexpr int kTicksPerPoll = 10;

// Where a poll cycle stands; one for the whole run, so a cycle broken off by leaving goes on after the next entry.
int pollStep = 0;

// Both lookups walk kRows in order and return the first match, so each row bit and each module id
// may appear only once.
struct RowOfModule
{
    int bit;
    int moduleId;
};
constexpr RowOfModule kRows[] = {
    {UpgradePageModel::RowMc, 1},     {UpgradePageModel::RowImu, 2},      {UpgradePageModel::RowGps, 3},
    {UpgradePageModel::RowLed, 4},    {UpgradePageModel::RowPmu, 7},      {UpgradePageModel::RowReceiver, 9},
    {UpgradePageModel::RowNv08c, 10}, {UpgradePageModel::RowGlonass, 11},
};

QString fourPartVersion(quint32 v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

// For example, 0x01020B00 gives 11.
int thirdVersionByte(quint32 v)
{
    return static_cast<int>((v >> 8) & 0xFF);
}

} // namespace

UpgradePageModel::UpgradePageModel() = default;

// Needs a single bit: RowPmu (0x10) gives 7, but a mask such as 0x12 matches no entry and gives 0.
int UpgradePageModel::moduleOfRow(int bit)
{
    for (const RowOfModule& row : kRows) {
        if (row.bit == bit)
            return row.moduleId;
    }
    return 0;
}

// Ids without an entry, such as 5, 6 or 8, give 0.
int UpgradePageModel::rowOfModule(int moduleId)
{
    for (const RowOfModule& row : kRows) {
        if (row.moduleId == moduleId)
            return row.bit;
    }
    return 0;
}

// --- Module records ---

std::optional<DeviceInfoRecord> UpgradePageModel::recordToKeep(DeviceInfoRecord record)
{
    const int id = record.moduleId();
    // Kept ids 1 to 15 all fall inside the 16 entries of missCount.
    if (id < 1 || id > 15)
        return std::nullopt;
    if (id == 1 && thirdVersionByte(record.firmwareVersion()) < 4)
        record.setFirmwareVersion(0x00050000);
    return record;
}

QString UpgradePageModel::receiverBand(int variant, const QString& current)
{
    if (variant == 1)
        return QStringLiteral("2.4G");
    if (variant == 2)
        return QStringLiteral("5.8G");
    return current;
}

UpgradePageModel::MustUpgrade UpgradePageModel::mustUpgrade(int moduleId, std::uint32_t firmware)
{
    // Only the IMU (2) and the Geomast (11) are checked. Firmware 0x01020B00 passes, while
    // 0x01020A00 on module 2 gives Imu.
    if ((moduleId != 2 && moduleId != 11) || thirdVersionByte(firmware) == kRequiredSensorFirmware)
        return MustUpgrade::None;
    return moduleId == 2 ? MustUpgrade::Imu : MustUpgrade::Geomast;
}

// Only the sign of difference matters: 3 gives ControllerTooOld and -1 gives ApplicationTooOld.
UpgradePageModel::MustUpgrade UpgradePageModel::controllerMismatch(int difference)
{
    if (difference > 0)
        return MustUpgrade::ControllerTooOld;
    if (difference < 0)
        return MustUpgrade::ApplicationTooOld;
    return MustUpgrade::None;
}

void UpgradePageModel::moduleAnswered(int moduleId)
{
    // Ids outside the counter array are ignored. A zeroed counter keeps the module seen for the
    // next two cycle ends.
    if (moduleId >= 0 && moduleId < static_cast<int>(missCount.size()))
        missCount[static_cast<std::size_t>(moduleId)] = 0;
}

bool UpgradePageModel::takeControllerVersionCheck()
{
    // A one-shot latch: only the first call after linkCameUp re-arms it returns true.
    if (fwCheckDone)
        return false;
    fwCheckDone = true;
    return true;
}

// --- Poll cycle and missing modules ---

void UpgradePageModel::pageEntered()
{
    // pollStep is left as it is, so a cycle broken off by leaving the page goes on from where it
    // stopped.
    missCount.fill(kMissAfterEntry);
    tickCount = 0;
    // Lets the next cycle ask the receiver and the main controller again.
    queryStage = 0;
}

void UpgradePageModel::pageTicked()
{
    // Ticks 0, 10, 20 and so on raise the request. The first tick after entry raises it at once.
    if (tickCount % kTicksPerPoll == 0)
        pollRequested = true;
    ++tickCount;
}

// The receiver and the main controller are asked once after each entry and link-up, the IMU and the Geomast in every
// cycle; a cycle takes five timer periods.
UpgradePageModel::PollStep UpgradePageModel::pollTimerFired(bool uploading)
{
    PollStep step;
    // Without a request, or while uploading, the step is empty and pollStep does not advance, so
    // the cycle pauses instead of skipping periods.
    if (!pollRequested || uploading)
        return step;
    // Pre-increment makes the first firing of a cycle case 1.
    switch (++pollStep) {
    case 1:
        // queryStage goes from 0 to 1 here and from 1 to 2 in case 2. The receiver (9) and then
        // the controller (1) are asked only in the first cycle after entry or link-up.
        if (queryStage == 0) {
            step.askModule = 9;
            queryStage = 1;
        }
        break;
    case 2:
        if (queryStage == 1) {
            step.askModule = 1;
            queryStage = 2;
        }
        break;
    case 3:
        step.askModule = 2;
        break;
    // The fourth period asks no module.
    case 4:
        break;
    // The fifth period asks the Geomast and ends the cycle. Clearing pollRequested makes the next
    // cycle wait for the next tick that is a multiple of kTicksPerPoll.
    default:
        pollRequested = false;
        step.askModule = 11;
        for (std::uint8_t& count : missCount) {
            // Counters stop at 255, so a long-silent module cannot wrap to 0 and look seen.
            if (count < 255)
                ++count;
        }
        step.cycleEnded = true;
        pollStep = 0;
        break;
    }
    return step;
}

bool UpgradePageModel::recentlySeen(int moduleId) const
{
    if (moduleId < 0 || moduleId >= static_cast<int>(missCount.size()))
        return false;
    // A counter of 2 counts as seen and 3 as missing. The value 10 set on entry counts as missing.
    return missCount[static_cast<std::size_t>(moduleId)] < kMissLimit;
}

int UpgradePageModel::missingRows(bool uploading) const
{
    if (uploading)
        return 0;
    int mask = 0;
    // Covers only modules 2, 7, 10 and 11. If only the PMU is silent, the result is 0x10.
    for (int bit : {RowImu, RowPmu, RowNv08c, RowGlonass}) {
        if (!recentlySeen(moduleOfRow(bit)))
            mask |= bit;
    }
    return mask;
}

// --- Firmware checks ---

void UpgradePageModel::linkCameUp(bool uploading)
{
    // This is reset even while uploading, so receiver and controller get asked again, while the
    // check state is kept until a link-up outside an upload.
    queryStage = 0;
    if (uploading)
        return;
    // A new connection allows every row's check again, drops checks waiting for a login and
    // re-arms the controller version check.
    checkedMask = 0;
    clearPendingChecks();
    fwCheckDone = false;
}

bool UpgradePageModel::takeFirmwareCheck(int bit)
{
    // With a mask of several bits, any bit already checked refuses the whole mask, and nothing is
    // marked.
    if ((checkedMask & bit) != 0)
        return false;
    checkedMask |= bit;
    return true;
}

int UpgradePageModel::checksToSend(int mask, bool loggedIn)
{
    // When logged out, the whole mask is added to the pending checks and the caller sends nothing.
    if (loggedIn)
        return mask;
    addPendingChecks(mask);
    return 0;
}

int UpgradePageModel::pendingChecks()
{
    // Every access to pendingCheckMask takes pendingLock.
    QMutexLocker lock(&pendingLock);
    return pendingCheckMask;
}

void UpgradePageModel::addPendingChecks(int mask)
{
    QMutexLocker lock(&pendingLock);
    pendingCheckMask |= mask;
}

void UpgradePageModel::clearPendingChecks()
{
    QMutexLocker lock(&pendingLock);
    pendingCheckMask = 0;
}

bool UpgradePageModel::takePendingCheck(int bit)
{
    QMutexLocker lock(&pendingLock);
    // Testing and clearing the bit under one lock means that two callers cannot both take the same
    // check.
    if ((pendingCheckMask & bit) == 0)
        return false;
    pendingCheckMask &= ~bit;
    return true;
}

std::optional<UpgradePageModel::FirmwareOffer> UpgradePageModel::firmwareOffer(const FirmwareDataInfo& info,
                                                                               std::uint32_t installed,
                                                                               bool updaterVisible)
{
    // A result missing its version, its file id or its size offers nothing.
    if (info.version == 0 || info.fileId.isEmpty() || info.size == 0)
        return std::nullopt;
    // Positive when the offered firmware is newer.
    const int difference = web::compareVersionTexts(fourPartVersion(installed), fourPartVersion(info.version));
    FirmwareOffer offer;
    // Equal versions give difference 0, so newer is false.
    offer.newer = difference >= 1;
    // Only the top two bytes are shown: 0x02030000 gives "2.3".
    offer.version = QStringLiteral("%1.%2").arg(info.version >> 24).arg((info.version >> 16) & 0xFF);
    // The updater opens only for a newer version while it is not already visible. Otherwise open
    // stays No.
    if (difference <= 0 || updaterVisible)
        return offer;
    const int id = info.moduleId;
    // The main controller and the LED module open on the tools page, the IMU and the Geomast open
    // in place, and any other module does not open.
    if (id == 1 || id == 4)
        offer.open = OpenUpdater::OnToolsPage;
    else if (id == 2 || id == 11)
        offer.open = OpenUpdater::InPlace;
    return offer;
}

// --- Starting an upgrade ---

UpgradePageModel::Refusal UpgradePageModel::upgradeRefusal(bool dialogOpen, bool linkUp)
{
    // The checks run in enum order, so the application model is read only after the dialog and
    // link checks pass.
    if (dialogOpen)
        return Refusal::DialogOpen;
    if (!linkUp)
        return Refusal::NoLink;
    qAppModel* model = qAppModel::instance();
    if (model->value("login_server_url").isEmpty())
        return Refusal::NoServer;
    if (model->value("ssid").isEmpty())
        return Refusal::NoLogin;
    return Refusal::None;
}

bool UpgradePageModel::dialogMayUpgrade(int moduleId)
{
    // Modules 1, 2, 4, 9 and 11.
    return moduleId == 1 || moduleId == 2 || moduleId == 4 || moduleId == 9 || moduleId == 11;
}
