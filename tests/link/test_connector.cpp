/*
 * Tests qConnector against a fake device link: scripted steps inject opens, closes, replies and
 * events, and each row's signal emissions, loader mask, pending queries, connection state and
 * printed log are compared with what the row expects. Timed tests check the three queries an open
 * sends and their spacing, and the repeated rounds sent to a silent controller; the rest check the
 * loader-bit range, the developer-tools bridge with and without tools installed, and that a
 * deleted connector leaves its link.
 */
#include "core/protocol/dev_value.h"
#include "link/connector.h"
#include "link/dev_tools_bridge.h"
#include "link/frame_codec.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

// A fake link that also notes when each frame was written.
class TimedFakeDevIo : public testkit::FakeDevIo
{
public:
    // Stamps the time before the base class handles the frame, so times gets one entry per write,
    // in write order.
    bool write(const void* frame, int length) override
    {
        times.push_back(Clock::now());
        return FakeDevIo::write(frame, length);
    }
    std::vector<Clock::time_point> times;
};

// Runs one step of a script against the connector's link:
//   open, close, traffic, fail, frame (an ordinary reply), info (a module-information reply), loader:XX (a boot-loader
//   state reply with state byte XX).
void runStep(testkit::FakeDevIo& link, const QString& step)
{
    if (step == "open") {
        link.injectOpened();
    } else if (step == "close") {
        link.injectClosed();
    } else if (step == "traffic" || step == "fail") {
        // traffic and fail skip the link and go straight to the connector singleton's onEvent,
        // with no event data.
        DevEvent event{step == "traffic" ? DevEventTraffic : DevEventConnectFailed, nullptr};
        qConnector::instance()->onEvent(&event);
    } else if (step == "frame") {
        link.injectFrame(0xA203, 1, {0, 0});
    } else if (step == "info") {
        link.injectFrame(qConnector::kDeviceInfoReply, 0, std::vector<std::uint8_t>(33, 0));
    } else if (step.startsWith("loader:")) {
        // The text after the prefix is read as hex, so loader:FE sends state byte 0xFE; text that
        // does not parse sends 0.
        link.injectFrame(0x0102, 0, {static_cast<std::uint8_t>(step.mid(7).toUInt(nullptr, 16))});
    } else {
        // QFAIL only returns from this helper, so the calling loop carries on with the next step.
        QFAIL(qPrintable("unknown step " + step));
    }
}

template <typename T>
QList<T> firstArguments(const QSignalSpy& spy)
{
    // Takes the first argument of each recorded emission, in emission order, converted to T.
    QList<T> out;
    for (const QList<QVariant>& args : spy)
        out << args.value(0).value<T>();
    return out;
}

// A device model and console standing in for the developer tools.
class FakeTools : public opu::DevToolsBridge
{
public:
    DevValue modelValue(const std::wstring& group, const std::wstring& name) override
    {
        // Values are kept under 'group/name'; a key that was never stored gives a default
        // DevValue.
        const auto it = values.find(group + L"/" + name);
        return it == values.end() ? DevValue() : it->second;
    }
    void setModelValue(const std::wstring& group, const std::wstring& name, const DevValue& value) override
    {
        values[group + L"/" + name] = value;
    }
    bool executeConsoleLine(const std::wstring& line) override
    {
        // Every line is recorded, empty ones too, but only a non-empty line counts as run.
        lines.push_back(line);
        return !line.empty();
    }
    std::map<std::wstring, DevValue> values;
    std::vector<std::wstring> lines;
};

} // namespace

class TestConnector : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each test function, so every test starts from the build's frame CRC seed.
    void init() { testkit::useBuildSeed(); }

    void eventsInSignalsAndMaskOut_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("connection");
        QTest::addColumn<int>("transfers");       // dataTransfer(false) count
        QTest::addColumn<QList<int>>("abnormal"); // deviceAbnormal arguments
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("logLine");

        const QList<bool> none, up{true}, down{false};
        // In these rows every received frame, info and loader replies included, adds one
        // dataTransfer(false), and the info reply clears the one module-information query that an
        // open leaves pending.
        QTest::newRow("first frame connects once")
            << QStringList{"open", "frame", "frame", "info"} << up << 3 << QList<int>{} << 0 << 0 << true << "";
        QTest::newRow("closed twice") << QStringList{"close", "close"} << QList<bool>{false, false} << 0 << QList<int>{}
                                      << 0 << 0 << false << "";
        QTest::newRow("connected then closed") << QStringList{"open", "frame", "close"} << QList<bool>{true, false} << 1
                                               << QList<int>{} << 0 << 1 << false << "";
        // A second open with no close in between emits no second connectionChanged and leaves a
        // new query pending.
        QTest::newRow("reopen without close")
            << QStringList{"open", "info", "frame", "open"} << up << 2 << QList<int>{} << 0 << 1 << true << "";
        QTest::newRow("USB boot loader") << QStringList{"open", "loader:FE"} << up << 1 << QList<int>{1} << 1 << 1
                                         << true << "Main Controller is in loader mode. Connect type :USB";
        QTest::newRow("CAN boot loader") << QStringList{"open", "info", "loader:10"} << up << 2 << QList<int>{1} << 1
                                         << 0 << true << "Main Controller is in loader mode. Connect type :CAN";
        // The first loader state is latched: the later CAN state neither emits a signal nor
        // changes the mask.
        QTest::newRow("LED loader latches") << QStringList{"open", "info", "loader:40", "loader:10"} << up << 3
                                            << QList<int>{8} << 8 << 0 << true << "LED is in loader mode.";
        QTest::newRow("other module latches silently")
            << QStringList{"open", "info", "loader:20", "loader:40"} << up << 3 << QList<int>{} << 2 << 0 << true
            << "In loader mode. deviceID = 0x02";
        // Module 32 takes bit 31, so the expected mask is 0x80000000 read as an int, which is a
        // negative number.
        QTest::newRow("module 32 is the last bit")
            << QStringList{"open", "info", "loader:02"} << up << 2 << QList<int>{} << int(0x80000000u) << 0 << true
            << "In loader mode. deviceID = 0x20";
        QTest::newRow("module 33 has no bit") << QStringList{"open", "info", "loader:12", "loader:40"} << up << 3
                                              << QList<int>{} << 0 << 0 << true << "In loader mode. deviceID = 0x21";
        // A CAN state that arrives before the info reply changes nothing; the LED state after the
        // reply still sets bit 3, value 8.
        QTest::newRow("CAN state while waiting is ignored") << QStringList{"open", "loader:10", "info", "loader:40"}
                                                            << up << 3 << QList<int>{8} << 8 << 0 << true << "";
        QTest::newRow("state 0 leaves the latch clear") << QStringList{"open", "info", "loader:00", "loader:40"} << up
                                                        << 3 << QList<int>{8} << 8 << 0 << true << "";
        // The second open clears the USB bit, leaving only 8 in the mask, while both
        // deviceAbnormal emissions stay recorded.
        QTest::newRow("open clears mask and latch") << QStringList{"open", "loader:FE", "open", "info", "loader:40"}
                                                    << up << 3 << QList<int>{1, 8} << 8 << 0 << true << "";
        QTest::newRow("traffic") << QStringList{"traffic"} << none << 0 << QList<int>{} << 0 << 0 << false << "";
        // A failure after connecting clears isConnected without a connectionChanged(false), and
        // the open's query stays pending.
        QTest::newRow("connection failed")
            << QStringList{"open", "frame", "fail"} << up << 1 << QList<int>{} << 0 << 1 << false << "";
    }
    void eventsInSignalsAndMaskOut()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, connection);
        QFETCH(int, transfers);
        QFETCH(QList<int>, abnormal);
        QFETCH(int, mask);
        QFETCH(int, pending);
        QFETCH(bool, connected);
        QFETCH(QString, logLine);

        testkit::FakeDevIo link;
        qConnector connector;
        link.addListener(&connector);
        // The connector registers itself as the instance, which is what the traffic and fail steps
        // reach.
        QCOMPARE(qConnector::instance(), &connector);
        QSignalSpy connectionSpy(&connector, &qConnector::connectionChanged);
        QSignalSpy transferSpy(&connector, &qConnector::dataTransfer);
        QSignalSpy abnormalSpy(&connector, &qConnector::deviceAbnormal);
        QSignalSpy failSpy(&connector, &qConnector::connectFail);
        testkit::StdoutCapture capture;
        for (const QString& step : steps)
            runStep(link, step);
        // Standard output is restored before the comparisons, so their failure messages are not
        // swallowed by the capture.
        const QString log = capture.finish();

        QCOMPARE(firstArguments<bool>(connectionSpy), connection);
        QCOMPARE(firstArguments<bool>(transferSpy).count(false), transfers);
        // Each traffic step should give exactly one dataTransfer(true).
        QCOMPARE(firstArguments<bool>(transferSpy).count(true), int(steps.count("traffic")));
        QCOMPARE(firstArguments<int>(abnormalSpy), abnormal);
        QCOMPARE(failSpy.count(), int(steps.count("fail")));
        QCOMPARE(connector.loaderMask(), mask);
        QCOMPARE(connector.deviceInfoPending(), pending);
        QCOMPARE(connector.isConnected(), connected);
        // An empty logLine skips the log check; otherwise both the tag and the row's text must
        // appear.
        if (!logLine.isEmpty())
            QVERIFY2(log.contains("[CONNECT  @") && log.contains(logLine), qPrintable(log));
    }

    void openSendsThreeQueriesTwentyMillisecondsApart()
    {
        TimedFakeDevIo link;
        qConnector connector;
        link.addListener(&connector);
        testkit::StdoutCapture capture;
        link.injectOpened();
        // The open prints its own line with the tag '[Connect  @', spelled differently from the
        // '[CONNECT  @' expected by the rows above.
        QVERIFY(capture.finish().contains(QStringLiteral("[Connect  @")));

        const std::vector<testkit::WrittenFrame> written = link.written();
        QCOMPARE(written.size(), std::size_t(3));
        // One module-information query to module 4, then a 0x0101 query to modules 1 and 4; each
        // is a 32-byte frame whose payload is the module id followed by 0.
        const std::uint16_t commands[3] = {0x0FB1, 0x0101, 0x0101};
        const std::uint8_t modules[3] = {4, 1, 4};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(written[i].command, commands[i]);
            QCOMPARE(written[i].length, std::uint16_t(32));
            QVERIFY(written[i].checksumOk);
            QVERIFY(written[i].payload == (std::vector<std::uint8_t>{modules[i], 0}));
        }
        // Only a lower bound on the gap between consecutive writes is checked, since a loaded
        // machine may run slower.
        for (int i = 1; i < 3; ++i)
            QVERIFY(link.times[i] - link.times[i - 1] >= std::chrono::milliseconds(qConnector::kQuerySpacingMs));
    }

    // A controller that answers nothing after the open is asked again every second until a frame comes back; a
    // closed port is not asked.
    void aSilentControllerIsAskedAgain()
    {
        TimedFakeDevIo link;
        qConnector connector;
        link.addListener(&connector);
        testkit::StdoutCapture capture;
        link.injectOpened();
        // Six frames are the three opening queries plus one repeated round; waiting up to three
        // retry periods allows for timer slack.
        QTRY_COMPARE_WITH_TIMEOUT(link.written().size(), std::size_t(6), 3 * qConnector::kSilentRetryMs);
        // The repeated round starts, like the first one, with the module-information query.
        QCOMPARE(link.written()[3].command, std::uint16_t(0x0FB1));
        link.injectFrame(0xA203, 1, {0, 0});
        QTest::qWait(2 * qConnector::kSilentRetryMs); // no new round after the answer
        QVERIFY(link.written().size() <= 9);          // at most one round already under way
        const std::size_t heard = link.written().size();
        QTest::qWait(qConnector::kSilentRetryMs + 200); // and none later
        QCOMPARE(link.written().size(), heard);

        // The count is taken after the new open's sends, so only a send made after the close could
        // change it.
        link.injectOpened();
        const std::size_t reopened = link.written().size();
        link.injectClosed();
        QTest::qWait(qConnector::kSilentRetryMs + 300); // none on a closed port
        QCOMPARE(link.written().size(), reopened);
        QVERIFY(capture.finish().contains(QStringLiteral("No answer since the port opened")));
    }

    void loaderBitsOnlyForModulesOneToThirtyTwo()
    {
        qConnector connector;
        // Ids outside 1 to 32 set no bit.
        for (unsigned char id : {0, 33, 64, 255})
            connector.setLoaderBit(id, true);
        QCOMPARE(connector.loaderMask(), 0);
        connector.setLoaderBit(1, true);
        connector.setLoaderBit(32, true);
        // Module 1 is bit 0 and module 32 is bit 31.
        QCOMPARE(connector.loaderMask(), int(0x80000001u));
        connector.setLoaderBit(32, false);
        // Clearing an out-of-range id changes nothing either.
        connector.setLoaderBit(0, false);
        QCOMPARE(connector.loaderMask(), 1);
    }

    void bridgesWithoutDeveloperTools()
    {
        opu::setDevToolsBridge(nullptr);
        qConnector connector;
        testkit::StdoutCapture capture;
        QVERIFY(!connector.setModelValue(QStringLiteral("motor/gain"), DevValue(5)));
        QVERIFY(!connector.runConsoleCommand(L"help"));
        // Only the refused value write prints, naming the value 5; the console command fails
        // without output.
        QCOMPARE(capture.finish(), QStringLiteral("set value error 5\n"));
    }

    void bridgesToDeveloperTools()
    {
        FakeTools tools;
        DevValue stored(1);
        tools.values[L"motor/gain"] = stored;
        opu::setDevToolsBridge(&tools);
        qConnector connector;
        testkit::StdoutCapture capture;

        QVERIFY(connector.setModelValue(QStringLiteral("motor/gain"), DevValue(7)));
        // The write reaches the tools' map under the 'motor/gain' key.
        QCOMPARE(tools.values[L"motor/gain"].toInt64(), 7);

        DevValue other;
        other.type = 9;
        QVERIFY(!connector.setModelValue(QStringLiteral("motor/gain"), other));       // another type
        QVERIFY(!connector.setModelValue(QStringLiteral("motor/rate"), DevValue(2))); // nothing there
        QVERIFY(!connector.setModelValue(QStringLiteral("gain"), DevValue(2)));       // no group
        QVERIFY(!connector.setModelValue(QStringLiteral("a/motor/gain"), DevValue(2)));
        QCOMPARE(tools.values[L"motor/gain"].toInt64(), 7);
        // Exactly two of the four refused writes print the error line.
        QCOMPARE(capture.finish().count(QStringLiteral("set value error")), 2);

        QVERIFY(connector.runConsoleCommand(L"help"));
        // The empty line is still handed to the tools, which refuse it, as the recorded lines
        // show.
        QVERIFY(!connector.runConsoleCommand(L""));
        QCOMPARE(tools.lines, (std::vector<std::wstring>{L"help", L""}));
        // The bridge is unset so that no later test reaches this function's tools object after it
        // is gone.
        opu::setDevToolsBridge(nullptr);
    }

    void destroyedConnectorLeavesItsLink()
    {
        testkit::FakeDevIo link;
        auto* connector = new qConnector;
        link.addListener(connector);
        delete connector;
        // Deleting the connector removed it from the link's listeners, so the open below reaches
        // no connector and nothing is written.
        QCOMPARE(link.listenerCount(), std::size_t(0));
        link.injectOpened();
        QVERIFY(link.written().empty());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, whose event loop drives the timers
// that the waits rely on.
QTEST_GUILESS_MAIN(TestConnector)
#include "test_connector.moc"
