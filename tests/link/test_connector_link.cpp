/*
 * Drives the whole link from a plugged USB node to the connector's signals. A fake USB tree lives
 * under a temporary folder, a pseudo-terminal pair stands in for the serial port, and a thread on
 * the pty's far end answers frames. The DeviceFinder reports the port to SimpleDevIo, which opens
 * it and passes events to the qConnector listener. The connector's signals are caught through a
 * receiver on the test thread. Each data row sets whether the far end answers 0x0FB1 and which
 * state it returns for 0x0101, and the test checks the signals, counters and port name on plug and
 * unplug.
 */
#include "link/connector.h"
#include "link/device_finder.h"
#include "link/frame_codec.h"
#include "link/receive_buffer.h"
#include "link/simple_dev_io.h"
#include "tests/kit/fake_usb_tree.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/pty_pair.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// The controller's side of the port: answers the module-information query (unless it runs its USB boot loader) and
// every boot-loader query with the given state.
class AnsweringDevice
{
public:
    // The thread starts in the initializer list. m_thread is declared last, so the pty reference,
    // the flags and both atomics are already built when run() begins.
    AnsweringDevice(testkit::PtyPair& pty, bool answersInfo, std::uint8_t loaderState)
        : m_pty(pty)
        , m_answersInfo(answersInfo)
        , m_loaderState(loaderState)
        , m_thread([this] { run(); })
    {
    }
    // run() checks m_stop once per pass of its loop, so setting it before join() ends the thread
    // after its current pass.
    ~AnsweringDevice()
    {
        m_stop = true;
        m_thread.join();
    }
    // Read on the test thread while run() increments it, which is why the counter is atomic.
    int queries() const { return m_queries.load(); }

private:
    // Feeds each piece read from the pty to a ReceiveBuffer, which calls the lambda once per whole
    // frame. Every frame counts as a query, answered or not, and each answer carries the query's
    // own sequence number.
    void run()
    {
        ReceiveBuffer buffer;
        while (!m_stop) {
            const std::vector<std::uint8_t> bytes = m_pty.receive(1, 20);
            buffer.append(bytes.data(), bytes.size(), [this](const std::uint8_t* body, int) {
                ++m_queries;
                const std::uint16_t command = bodyCommand(body);
                // With answersInfo false, as in the boot-loader row, 0x0FB1 goes unanswered but is
                // still counted in m_queries.
                if (command == 0x0FB1 && m_answersInfo)
                    m_pty.send(testkit::frameBytes(0x0FB2, bodySequence(body), std::vector<std::uint8_t>(33, 0)));
                if (command == 0x0101)
                    m_pty.send(testkit::frameBytes(0x0102, bodySequence(body), {m_loaderState}));
            });
        }
    }

    testkit::PtyPair& m_pty;
    const bool m_answersInfo;
    const std::uint8_t m_loaderState;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_queries{0};
    std::thread m_thread;
};

} // namespace

class TestConnectorLink : public QObject
{
    Q_OBJECT

private slots:
    void init() { testkit::useBuildSeed(); }

    // The first row answers both commands with state 0x00 and expects no abnormal report. The
    // second leaves 0x0FB1 unanswered, returns state 0xFE, and expects one deviceAbnormal with
    // mask 1 and one pending device-info request.
    void plugConnectsAndUnplugDisconnects_data()
    {
        QTest::addColumn<bool>("answersInfo");
        QTest::addColumn<int>("loaderState");
        QTest::addColumn<QList<int>>("abnormal");
        QTest::addColumn<int>("pending");
        QTest::newRow("normal firmware") << true << 0x00 << QList<int>{} << 0;
        QTest::newRow("USB boot loader") << false << 0xFE << QList<int>{1} << 1;
    }
    void plugConnectsAndUnplugDisconnects()
    {
        QFETCH(bool, answersInfo);
        QFETCH(int, loaderState);
        QFETCH(QList<int>, abnormal);
        QFETCH(int, pending);

        QTemporaryDir dir;
        testkit::FakeUsbTree tree(dir.path().toStdString());
        testkit::PtyPair pty;
        AnsweringDevice device(pty, answersInfo, static_cast<std::uint8_t>(loaderState));
        opu::SimpleDevIo link;
        auto* connector = new qConnector;
        link.addListener(connector);
        QObject receiver; // on this thread: the signals arrive queued, as they do in the main window
        QList<bool> changes;
        QList<int> abnormalSeen;
        connect(connector, &qConnector::connectionChanged, &receiver, [&](bool up) { changes << up; });
        connect(connector, &qConnector::deviceAbnormal, &receiver, [&](int mask) { abnormalSeen << mask; });
        DeviceFinder finder(tree.sysroot(), tree.devroot());
        finder.setListener(&link);
        finder.start();

        testkit::FakeUsbTree::Device usb;
        // plug() makes the ttyACM0 node in the fake dev root point at the pty slave, so the link
        // opens the pty through the name the finder reports.
        usb.target = pty.slavePath();
        tree.plug(usb);
        // QTRY_COMPARE spins the event loop until the comparison holds, and that is what delivers
        // the queued signals to the receiver.
        QTRY_COMPARE(changes, QList<bool>{true});
        QTRY_COMPARE(device.queries(), 3);
        QTRY_COMPARE(abnormalSeen, abnormal);
        QCOMPARE(connector->deviceInfoPending(), pending);
        // loaderMask() must equal the first abnormal mask, or 0 when no abnormal signal came.
        QCOMPARE(connector->loaderMask(), abnormal.value(0, 0));
        // The link keeps the dev-root path the finder reported, not the pty slave path that node
        // points to.
        QCOMPARE(QString::fromStdWString(link.portName()), QString::fromStdString(tree.portPath("ttyACM0")));

        // Removing the node makes the finder report a removal and the link close, which the
        // connector turns into a single false change.
        tree.unplug("ttyACM0");
        QTRY_COMPARE(changes, (QList<bool>{true, false}));
        QVERIFY(!link.isOpen());
        QVERIFY(!connector->isConnected());

        // Shutdown: the finder first, then the port, then the listeners.
        finder.stop();
        link.close(); // the unplug closed the port already: nothing more to report
        delete connector;
        link.reconnect(); // reaches no destroyed listener
        QCoreApplication::processEvents();
        QCOMPARE(changes, (QList<bool>{true, false}));
    }
};

QTEST_GUILESS_MAIN(TestConnectorLink)
#include "test_connector_link.moc"
