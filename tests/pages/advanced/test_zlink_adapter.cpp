// The receiver bus adapter page in process: module-information replies injected on the fake link (the adapter's,
// another module's, a wrong length, many from another thread), the adapter query every 15 ticks for the whole run,
// the adapter switch, and the preconditions of the adapter's firmware upgrade.
#include "core/app_model.h"
#include "pages/advanced/zlink_adapter.h"
#include "params/module_records.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/param_rig.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/stub_main_frame.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <thread>

using namespace testkit;

namespace {

// The adapter switch that the page's group box follows and writes, and the receiver type that the
// upgrade path checks and may write.
const std::string kAdapter = "g_config.device.zlink_adapter_0";
const std::string kReceiverType = "g_config.receiver.type_0";
// kQuery counts as an adapter query only with the payload {15, 0}; kReply is the command every
// built reply carries, the 0x0fb2 that the length log line names.
constexpr std::uint16_t kQuery = 0x0FB1;
constexpr std::uint16_t kReply = 0x0FB2;
constexpr int kSomePageId = PageId::IntelligenceGear + 1;

// A module-information reply body: the record after one byte, so it starts at body offset 27. The versions are
// a.b.0.0 with a = seed and b = seed + 1, the loader one higher; the hardware id "ZL" and the seed's digit, then NULs.
std::vector<std::uint8_t> replyBody(int module, int seed, int recordBytes = 32)
{
    DeviceInfoRecord record;
    // Byte 0 is the module and byte 1 is 3; for module 15 the page prints them as canDeviceId 0x0f
    // and canSubDeviceId 0x03 in the line the tests count.
    record.bytes[0] = static_cast<std::uint8_t>(module);
    record.bytes[1] = 3;
    const char id[] = {'Z', 'L', char('0' + seed % 10)};
    std::copy(std::begin(id), std::end(id), record.bytes + 2);
    record.setFirmwareVersion(std::uint32_t(seed) << 24 | std::uint32_t(seed + 1) << 16);
    const std::uint32_t loader = std::uint32_t(seed + 1) << 24 | std::uint32_t(seed + 2) << 16;
    // The loader goes into bytes 16 to 19 lowest byte first, so seed 1 puts 00 00 03 02 there,
    // which the page shows as 2.3.
    for (int i = 0; i < 4; ++i)
        record.bytes[16 + i] = std::uint8_t(loader >> (8 * i));
    std::vector<std::uint8_t> payload(1 + 32, 0);
    std::copy(record.bytes, record.bytes + 32, payload.begin() + 1);
    // A recordBytes of 33 leaves one zero byte past the record, so the reply is one byte longer
    // than the page accepts; 32 leaves the size unchanged.
    payload.resize(std::size_t(1 + recordBytes));
    return bodyBytes(kReply, 9, payload);
}

// The page as a container would hold it: a listener of the device link, with the main window beside it.
struct AdapterRig
{
    // The link comes up first, and the frames and writes it caused are then dropped, so each test
    // sees only what its own steps send.
    AdapterRig()
    {
        QVERIFY(params.linkUp());
        // The page only gets the bodies injected on the link once it is registered as a listener.
        params.link.addListener(&page);
        params.takeQueued();
        params.link.clearWritten();
    }
    // The page member is destroyed right after this body runs, so it must come off the link's
    // listeners first.
    ~AdapterRig() { params.link.removeListener(&page); }

    // Returns the loader version, hardware id and firmware version, the same order the data rows
    // use.
    QStringList labels() const
    {
        return {page.findChild<QLabel*>("loader_version")->text(), page.findChild<QLabel*>("HW_ID")->text(),
                page.findChild<QLabel*>("fw_version")->text()};
    }
    // Counts only adapter queries, and only those written since the last call, because takeWritten
    // drains the link.
    int queries()
    {
        int n = 0;
        for (const WrittenFrame& written : params.link.takeWritten())
            n += written.command == kQuery && written.payload == std::vector<std::uint8_t>{15, 0};
        return n;
    }

    ParamRig params{World::Options{.connector = true}};
    StubMainFrame frame;
    qZLinkAdapter page{nullptr, 0, 0, kSomePageId};
};

// Counts calls to showLogin, which the upgrade path makes when no ssid is set.
class LoginCountingFrame : public StubMainFrame
{
public:
    void showLogin() override { ++logins; }
    int logins = 0;
};

} // namespace

// Registered as a metatype so that the frame list can be a QTest data column in the upgrade rows.
Q_DECLARE_METATYPE(std::vector<testkit::Frame>)

class TestZLinkAdapter : public QObject
{
    Q_OBJECT

private slots:
    // First in this run: the counter is the process's, and no page ticked before.
    void theQueryCounterRunsAcrossLeaveAndEnter()
    {
        AdapterRig rig;
        rig.page.enterPage();
        QList<int> queriedAt;
        // Leaving and entering again at ticks 8 and 27 does not restart the count, so queries
        // still land at 1, 16 and 31, fifteen apart.
        for (int tick = 1; tick <= 40; ++tick) {
            if (tick == 8 || tick == 27) {
                rig.page.leavePage();
                rig.page.enterPage();
            }
            rig.page.doPageTick();
            if (rig.queries() != 0)
                queriedAt << tick;
        }
        QCOMPARE(queriedAt, (QList<int>{1, 16, 31}));

        // Another page of the class shares the count.
        qZLinkAdapter second(nullptr, 0, 0, kSomePageId);
        // The second page is never entered and is not a listener, yet its tick 46 makes the next
        // query after 31, so both pages share one count.
        for (int tick = 41; tick <= 46; ++tick) {
            second.doPageTick();
            if (rig.queries() != 0)
                queriedAt << tick;
        }
        QCOMPARE(queriedAt, (QList<int>{1, 16, 31, 46}));
        rig.page.leavePage();
    }

    void keepsTheBindingContract()
    {
        AdapterRig rig;
        // The page must be shown, because the switch follows the controller only while the page is
        // visible.
        rig.page.show();
        checkBindingContract({rig.page.bindings(),
                              [&rig] { rig.page.enterPage(); },
                              [&rig] { rig.page.leavePage(); },
                              [&rig] { rig.page.tickPage(); },
                              {}},
                             rig.params);
    }

    void repliesOfTheAdapterShowItsVersions_data()
    {
        QTest::addColumn<QList<int>>("modules"); // replies in a row, before the GUI thread refreshes
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("lines");
        const QStringList none = {"-.-.-", "-.-.-", "-.-.-"};
        // Only module 15 fills the labels and prints the line. A reply from module 2 leaves the
        // dashes, and a second reply from 15 (seed 3) replaces the first.
        QTest::newRow("module 2 only") << QList<int>{2} << none << 0;
        QTest::newRow("module 15") << QList<int>{15} << QStringList{"2.3", "ZL1", "1.2"} << 1;
        QTest::newRow("module 2 after 15 hides nothing") << QList<int>{15, 2} << QStringList{"2.3", "ZL1", "1.2"} << 1;
        QTest::newRow("the newer of two from 15") << QList<int>{15, 2, 15} << QStringList{"4.5", "ZL3", "3.4"} << 1;
    }
    void repliesOfTheAdapterShowItsVersions()
    {
        QFETCH(QList<int>, modules);
        QFETCH(QStringList, shown);
        QFETCH(int, lines);
        AdapterRig rig;
        StdoutCapture out;
        // On the listener thread, all before the refresh they ask for runs.
        std::thread listener([&] {
            int seed = 1;
            for (int module : modules) {
                rig.params.link.injectBody(replyBody(module, seed));
                seed += module == 15 ? 2 : 0; // the replies of 15 have seeds 1 and 3
            }
        });
        listener.join();
        // Every row leaves a refresh pending after the replies, even the one with only module 2;
        // QTRY then waits for the GUI thread's event loop to run it.
        QVERIFY(rig.page.isRefreshPending());
        QTRY_VERIFY(!rig.page.isRefreshPending());
        QCOMPARE(rig.labels(), shown);
        const QString printed = out.finish();
        // Two replies from 15 that arrive before one refresh still print the line only once.
        QCOMPARE(printed.count("---ZLINK Adapter Info: canDeviceId: 0x0f ,canSubDeviceId:0x03 \n"), lines);
        if (lines != 0)
            QCOMPARE(params::firmwareVersionText(15), shown[2]);
    }

    void aReplyOfAnotherLengthIsLoggedAndDropped()
    {
        AdapterRig rig;
        StdoutCapture out;
        // A 33-byte record is rejected as soon as it arrives: no refresh is requested and the
        // length line is printed.
        rig.params.link.injectBody(replyBody(15, 7, 33));
        QVERIFY(!rig.page.isRefreshPending());
        // Queued events run before the labels are read, so the dashes show that the reply was
        // dropped, not merely not yet drawn.
        QCoreApplication::processEvents();
        QCOMPARE(rig.labels(), (QStringList{"-.-.-", "-.-.-", "-.-.-"}));
        QVERIFY(out.finish().contains("Ack Len:64,desire Len:63 ,ID = 0x0fb2"));
    }

    // Replies of the adapter and of other modules arrive on the listener thread while the GUI thread refreshes: every
    // record shown is one whole record of the adapter, never parts of two.
    void recordsCrossTheThreadsWhole()
    {
        AdapterRig rig;
        std::atomic<bool> done{false};
        // Every third reply comes from module 2. Seeds run from 1 to 9, so the last character of
        // the hardware id is the seed's single digit.
        std::thread listener([&] {
            for (int i = 0; i < 400; ++i)
                rig.params.link.injectBody(replyBody(i % 3 == 0 ? 2 : 15, i % 9 + 1));
            done = true;
        });
        int checks = 0;
        // The loop keeps going until the listener is done and its last refresh has been drawn.
        while (!done || rig.page.isRefreshPending()) {
            QCoreApplication::processEvents();
            const QStringList shown = rig.labels();
            // Dashes mean no adapter record has been shown yet.
            if (shown[0] == "-.-.-")
                continue;
            // The seed read back from the hardware id predicts both versions: loader seed+1.seed+2
            // and firmware seed.seed+1. Labels taken from two different records would fail this
            // check.
            const int seed = shown[1].mid(2).toInt();
            QCOMPARE(shown, (QStringList{QStringLiteral("%1.%2").arg(seed + 1).arg(seed + 2), shown[1],
                                         QStringLiteral("%1.%2").arg(seed).arg(seed + 1)}));
            ++checks;
        }
        listener.join();
        QCoreApplication::processEvents();
        // This confirms that at least one shown record was actually compared.
        QVERIFY(checks > 0);
    }

    void theSwitchFollowsTheControllerWhileShown_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("reported");
        QTest::addColumn<bool>("checked");
        // Any non-zero value checks the box and enables the upgrade button, and 0 clears both. A
        // hidden page changes neither.
        QTest::newRow("1 shown") << true << 1 << true;
        QTest::newRow("any but 0 shown") << true << 9 << true;
        QTest::newRow("0 shown") << true << 0 << false;
        QTest::newRow("1 hidden") << false << 1 << false;
    }
    void theSwitchFollowsTheControllerWhileShown()
    {
        QFETCH(bool, shown);
        QFETCH(int, reported);
        QFETCH(bool, checked);
        AdapterRig rig;
        rig.page.setVisible(shown);
        auto* box = rig.page.findChild<QGroupBox*>("groupBox_ZLINK_Adapter");
        // The box and the button both start off before any value is reported.
        QVERIFY(!box->isChecked());
        QVERIFY(!rig.page.findChild<QPushButton*>("BTN_CHK_UPGRADE")->isEnabled());
        rig.params.store({{kAdapter, reported}});
        QCOMPARE(box->isChecked(), checked);
        QCOMPARE(rig.page.findChild<QPushButton*>("BTN_CHK_UPGRADE")->isEnabled(), checked);
        // A value shown is never written back.
        QVERIFY(rig.params.takeQueued().empty());
    }

    void checkingTheGroupWritesTheSwitch()
    {
        AdapterRig rig;
        rig.page.show();
        auto* box = rig.page.findChild<QGroupBox*>("groupBox_ZLINK_Adapter");
        box->setFocus();
        // Space on the focused checkable group toggles it: turning it on writes 1 and turning it
        // off writes 0, one frame each.
        QTest::keyClick(box, Qt::Key_Space);
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(rig.params.takeQueued(), (std::vector<Frame>{write({{kAdapter, 1}}), write({{kAdapter, 0}})}));
    }

    // Each precondition of the upgrade in its order; the road ends in the update dialog for module 15 or in nothing.
    void theUpgradeRoad_data()
    {
        QTest::addColumn<bool>("updaterOpen");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("serverUrl");
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<int>("receiverType"); // -1: none reported
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("boxes"); // title: text
        QTest::addColumn<QString>("tip");
        QTest::addColumn<int>("logins");
        QTest::addColumn<std::vector<Frame>>("queued");
        QTest::addColumn<std::vector<int>>("runs");

        const QString url = "http://127.0.0.1/login";
        const QString ask = "Warning: You Must change Receiver type to ZLINK. change Now ?";
        // The read of the adapter switch that the page sends when it enters again after the update
        // dialog.
        const std::vector<Frame> reenter = {read({kAdapter})};
        // An open update dialog ends the path with no box, no tip and no frame.
        QTest::newRow("the update dialog already open") << true << true << url << "s1" << 2 << "" << QStringList{} << ""
                                                        << 0 << std::vector<Frame>{} << std::vector<int>{};
        // Without a link there is a single box, titled Error, whose text is resource 189.
        QTest::newRow("no link") << false << false << url << "s1" << 2 << "" << QStringList{"Error: 189"} << "" << 0
                                 << std::vector<Frame>{} << std::vector<int>{};
        // An empty server address shows resource 177 in the tip label, with no box.
        QTest::newRow("no server configuration")
            << false << true << ""
            << "s1" << 2 << "" << QStringList{} << "177" << 0 << std::vector<Frame>{} << std::vector<int>{};
        // An empty ssid shows the login tip and calls showLogin once.
        QTest::newRow("nobody logged in") << false << true << url << "" << 2 << "" << QStringList{}
                                          << "Please login first! " << 1 << std::vector<Frame>{} << std::vector<int>{};
        QTest::newRow("another receiver, No") << false << true << url << "s1" << 4 << "No" << QStringList{ask} << ""
                                              << 0 << std::vector<Frame>{} << std::vector<int>{};
        QTest::newRow("another receiver, Escape (the default)")
            << false << true << url << "s1" << 4 << "" << QStringList{ask} << "" << 0 << std::vector<Frame>{}
            << std::vector<int>{};
        // Only Yes writes receiver type 2. The update dialog for module 15 then runs, followed by
        // the read of entering again.
        QTest::newRow("another receiver, Yes: written, then the dialog at once")
            << false << true << url << "s1" << 4 << "Yes" << QStringList{ask} << "" << 0
            << concat({{write({{kReceiverType, 2}})}, reenter}) << std::vector<int>{15};
        QTest::newRow("no receiver type reported asks too")
            << false << true << url << "s1" << -1 << "No" << QStringList{ask} << "" << 0 << std::vector<Frame>{}
            << std::vector<int>{};
        // Type 2 skips the question and opens the dialog straight away.
        QTest::newRow("the bus receiver: no question")
            << false << true << url << "s1" << 2 << "" << QStringList{} << "" << 0 << reenter << std::vector<int>{15};
    }
    void theUpgradeRoad()
    {
        QFETCH(bool, updaterOpen);
        QFETCH(bool, connected);
        QFETCH(QString, serverUrl);
        QFETCH(QString, ssid);
        QFETCH(int, receiverType);
        QFETCH(QString, answer);
        QFETCH(QStringList, boxes);
        QFETCH(QString, tip);
        QFETCH(int, logins);
        QFETCH(std::vector<Frame>, queued);
        QFETCH(std::vector<int>, runs);

        ParamRig rig{World::Options{.connector = true}};
        LoginCountingFrame frame;
        qZLinkAdapter page(nullptr, 0, 0, kSomePageId);
        rig.link.injectOpened(); // a type reported in an earlier row no longer counts
        if (connected)
            QVERIFY(rig.linkUp());
        if (receiverType >= 0)
            rig.store({{kReceiverType, receiverType}});
        // The server address and ssid are set on every row, so no row inherits them from the row
        // before.
        qAppModel::instance()->value("login_server_url") = serverUrl;
        qAppModel::instance()->value("ssid") = ssid;
        frame.firmwareUpdaterOpen = updaterOpen;
        if (!answer.isEmpty())
            rig.prompts.answer(answer);
        // The button works while the adapter function is on.
        page.show();
        rig.store({{kAdapter, 1}});
        if (!connected)
            QVERIFY(rig.linkDown()); // the pushed values were the first frames after the open
        page.enterPage();
        // Drops the frames from the store and from entering, so only the frames caused by the
        // click are compared.
        rig.takeQueued();

        page.findChild<QPushButton*>("BTN_CHK_UPGRADE")->click();

        QStringList shownBoxes;
        for (const prompt::Request& request : rig.prompts.requests())
            shownBoxes << request.title + ": " + request.text;
        // The rows refer to resource texts by id, so the texts are looked up from the loaded
        // resources before comparing.
        if (tip == "177")
            tip = rig.resources.text(177);
        for (QString& box : boxes)
            box.replace("189", rig.resources.text(189));
        QCOMPARE(shownBoxes, boxes);
        // Rows that asked the question and were not answered Yes must offer Yes and No, with No as
        // both the default and the escape button.
        if (!boxes.isEmpty() && answer != "Yes" && !boxes[0].startsWith("Error")) {
            const prompt::Request& request = rig.prompts.requests()[0];
            QCOMPARE(request.buttons, (QStringList{"Yes", "No"}));
            QCOMPARE(request.defaultButton, 1);
            QCOMPARE(request.escapeButton, 1);
        }
        auto* label = page.findChild<QLabel*>("label_tip");
        // A hidden tip label counts as no tip.
        QCOMPARE(label->isHidden() ? QString() : label->text(), tip);
        QCOMPARE(frame.logins, logins);
        QCOMPARE(rig.takeQueued(), queued);
        QCOMPARE(frame.firmwareUpdaterRuns, runs);
        // Entered again after the dialog, ticking.
        QVERIFY(page.isTicking());
        page.leavePage();
    }
};

QTEST_MAIN(TestZLinkAdapter)
#include "test_zlink_adapter.moc"
