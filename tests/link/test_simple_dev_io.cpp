#include "link/frame_codec.h"
#include "link/serial_port.h"
#include "link/simple_dev_io.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/link_recorder.h"
#include "tests/kit/pty_pair.h"
#include "tests/kit/stdout_capture.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using testkit::LinkRecorder;
using Types = std::vector<int>;
constexpr int O = DevEventOpened;
constexpr int C = DevEventClosed;
constexpr int F = DevEventFrame;

std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

bool writeRequest(opu::DevIo& link, std::uint16_t command)
{
    RequestFrame frame(command);
    return link.write(frame.data(), frame.size());
}

std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A link whose listener ignores a hang-up or read failure of the port.
class DeafLink : public opu::SimpleDevIo
{
public:
    ~DeafLink() override { close(); } // the listener calls onReadFailure: it ends before this class does

protected:
    void onReadFailure(int) override {}
};

// A link with a recorder, opened on a fresh pseudo-terminal. The link goes first, stopping its listener thread.
struct OpenLink
{
    OpenLink()
    {
        link.addListener(&recorder);
        link.onCommDeviceArrival(pty.slaveName());
    }
    testkit::PtyPair pty;
    LinkRecorder recorder;
    opu::SimpleDevIo link;
};

} // namespace

class TestSimpleDevIo : public QObject
{
    Q_OBJECT

private slots:
    void init() { testkit::useBuildSeed(); }

    void arrivalOpensAndFramesGoOutWithChecksum()
    {
        testkit::PtyPair pty;
        opu::SimpleDevIo link;
        LinkRecorder recorder;
        link.addListener(&recorder);
        testkit::StdoutCapture capture;
        link.onCommDeviceArrival(pty.slaveName());
        QCOMPARE(recorder.types(), Types{O});
        QVERIFY(link.isOpen());
        QVERIFY(!link.isBroken());
        QCOMPARE(link.portName(), pty.slaveName());
        const QString log = capture.finish();
        QVERIFY(log.contains(QStringLiteral("] Device Connected : %1\n").arg(QString::fromStdString(pty.slavePath()))));
        QVERIFY(log.contains(QStringLiteral("] connect success\n")));

        RequestFrame request(0xA203);
        request.payload()[0] = 0x55; // a sync-looking payload byte goes out untouched
        request.payload()[1] = 0xAA;
        QVERIFY(link.write(request.data(), request.size()));
        QVERIFY(pty.receive(36) == testkit::frameBytes(0xA203, 0, {0x55, 0xAA}));
        link.query(0x0FB1);
        QVERIFY(pty.receive(34) == testkit::frameBytes(0x0FB1, 0, {}));

        // A frame whose length disagrees with its length field never reaches the port.
        std::vector<std::uint8_t> longer(request.data(), request.data() + request.size());
        longer.push_back(0);
        QVERIFY(!link.write(longer.data(), static_cast<int>(longer.size())));
        QVERIFY(pty.receive(1, 100).empty());
        QVERIFY(!link.isBroken());
    }

    void failedOpenSendsNothingAndKeepsTheName()
    {
        opu::SimpleDevIo link;
        LinkRecorder recorder;
        link.addListener(&recorder);
        testkit::StdoutCapture capture;
        link.onCommDeviceArrival(L"veltro-no-such-tty");
        const QString log = capture.finish();
        QVERIFY(recorder.types().empty());
        QVERIFY(link.isBroken());
        QVERIFY(!link.isOpen());
        QVERIFY(!link.listenerHeld());
        QCOMPARE(link.portName(), std::wstring(L"\\\\.\\veltro-no-such-tty"));
        QVERIFY(log.contains(QStringLiteral("] Device Connected : \\\\.\\veltro-no-such-tty\n")));
        QVERIFY(log.contains(QStringLiteral("] Cannot open \\\\.\\veltro-no-such-tty: ENOENT (")));
        QVERIFY(!log.contains(QStringLiteral("connect success")));
        QVERIFY(link.openFailed());
        QVERIFY(!writeRequest(link, 0xA203));

        // A later good open is read.
        testkit::PtyPair pty;
        link.onCommDeviceArrival(pty.slaveName());
        QVERIFY(pty.send(testkit::frameBytes(0x0FB2, 0, {0})));
        QTRY_COMPARE(recorder.types(), (Types{O, F}));
        QCOMPARE(recorder.commands(), std::vector<int>{0x0FB2});
    }

    void openPortLeftClosedByAFailedReopenSendsClosed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("arrival of a missing port") << "arrival";
        QTest::newRow("reconnect after the node went") << "reconnect";
        QTest::newRow("reopen after the node went") << "reopen";
    }
    void openPortLeftClosedByAFailedReopenSendsClosed()
    {
        QFETCH(QString, how);
        testkit::PtyPair pty;
        QTemporaryDir dir;
        const std::string node = dir.filePath(QStringLiteral("ttyACM0")).toStdString();
        std::filesystem::create_symlink(pty.slavePath(), node);
        opu::SimpleDevIo link;
        LinkRecorder recorder;
        link.addListener(&recorder);
        link.onCommDeviceArrival(wide(node));
        QCOMPARE(recorder.types(), Types{O});

        std::filesystem::remove(node);
        if (how == "arrival") {
            link.onCommDeviceArrival(L"/nonexistent/ttyACM1");
        } else if (how == "reconnect") {
            link.reconnect();
        } else {
            QVERIFY(!link.reopen());
        }
        QCOMPARE(recorder.types(), (Types{O, C}));
        QVERIFY(!link.isOpen());
        QVERIFY(!writeRequest(link, 0xA203));
    }

    void secondArrivalReplacesTheFirst()
    {
        testkit::PtyPair first, second;
        opu::SimpleDevIo link;
        LinkRecorder recorder;
        link.addListener(&recorder);
        testkit::StdoutCapture capture;
        link.onCommDeviceArrival(first.slaveName());
        link.onCommDeviceArrival(second.slaveName());
        QVERIFY(capture.finish().contains(QStringLiteral("] Already opened,close it.\n")));
        QCOMPARE(recorder.types(), (Types{O, O}));
        QCOMPARE(link.portName(), second.slaveName());

        CSerial other; // the first port was let go
        QCOMPARE(other.open(first.slaveName()), 0);
        QVERIFY(writeRequest(link, 0xA205));
        QCOMPARE(second.receive(36).size(), std::size_t(36));
        QVERIFY(second.send(testkit::frameBytes(0xA206, 0, {})));
        QTRY_COMPARE(recorder.commands(), std::vector<int>{0xA206});
    }

    void removalClosesOnlyTheOpenPort()
    {
        OpenLink open;
        auto& [pty, recorder, link] = open;

        link.onCommDeviceRemoval(L"/dev/ttyACM7");
        QCOMPARE(recorder.types(), Types{O});
        QVERIFY(link.isOpen());
        QVERIFY(writeRequest(link, 0xA203));

        testkit::StdoutCapture capture;
        link.onCommDeviceRemoval(pty.slaveName());
        QVERIFY(capture.finish().contains(
            QStringLiteral("] Device Remove Completed : %1\n").arg(QString::fromStdString(pty.slavePath()))));
        QCOMPARE(recorder.types(), (Types{O, C}));
        QVERIFY(!link.isOpen());
        QVERIFY(link.isBroken());
        QCOMPARE(link.portName(), pty.slaveName());
        link.onCommDeviceRemoval(pty.slaveName()); // reported closed already
        QCOMPARE(recorder.types(), (Types{O, C}));
    }

    // The listeners hear of a close once: closing a port that is not open (shutdown closes from two places, or the
    // port went before) does nothing.
    void closeReportsAnOpenPortOnceAndReopenOpensAgain()
    {
        opu::SimpleDevIo link;
        LinkRecorder recorder;
        link.addListener(&recorder);
        QVERIFY(!link.reopen()); // nothing to reopen yet
        testkit::StdoutCapture capture;
        link.close();
        testkit::PtyPair pty;
        link.onCommDeviceArrival(pty.slaveName());
        link.close();
        link.close();
        QCOMPARE(capture.finish().count(QStringLiteral("] disconnect\n")), 1);
        QCOMPARE(recorder.types(), (Types{O, C}));
        QVERIFY(!link.isOpen());
        QVERIFY(!link.listenerHeld());
        QVERIFY(link.reopen());
        QCOMPARE(recorder.types(), (Types{O, C, O}));
        QVERIFY(pty.send(testkit::frameBytes(0xA204, 0, {})));
        QTRY_COMPARE(recorder.commands(), std::vector<int>{0xA204});
    }

    void framesOfOneReadReachEveryListenerInOrder()
    {
        testkit::PtyPair pty;
        opu::SimpleDevIo link;
        LinkRecorder one, two;
        link.addListener(&one);
        link.addListener(&two);
        link.onCommDeviceArrival(pty.slaveName());
        const std::vector<std::uint8_t> third = testkit::frameBytes(0xA207, 3, {7, 7, 7});
        const std::vector<std::uint8_t> half(third.begin(), third.begin() + 20);
        const std::vector<std::uint8_t> rest(third.begin() + 20, third.end());
        QVERIFY(pty.send(concat({testkit::frameBytes(0xA203, 1, {1}), testkit::frameBytes(0xA205, 2, {2, 2}), half})));
        QTRY_COMPARE(one.commands(), (std::vector<int>{0xA203, 0xA205}));
        QTRY_COMPARE(two.commands(), (std::vector<int>{0xA203, 0xA205}));
        QVERIFY(pty.send(rest));
        QTRY_COMPARE(one.commands(), (std::vector<int>{0xA203, 0xA205, 0xA207}));
        QTRY_COMPARE(two.commands(), (std::vector<int>{0xA203, 0xA205, 0xA207}));
    }

    // write says false for every failure by itself, not only for a time-out: the read side, which would also see a
    // hang-up and break the link, is deaf here.
    void writeFailsOnEveryError_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("breaks");
        QTest::newRow("port stops taking bytes") << "stall"
                                                 << "] Write Timeout !\n"
                                                 << true;
        QTest::newRow("device hung up") << "hang-up"
                                        << "] Exception caught when write Serial port\n"
                                        << true;
        QTest::newRow("port closed") << "close"
                                     << "" << false;
        QTest::newRow("frame longer than its length field") << "length"
                                                            << "" << false;
    }
    void writeFailsOnEveryError()
    {
        QFETCH(QString, fault);
        QFETCH(QString, logged);
        QFETCH(bool, breaks);
        testkit::PtyPair pty;
        DeafLink link;
        link.onCommDeviceArrival(pty.slaveName());
        RequestFrame request(0xA203);
        std::vector<std::uint8_t> frame(request.data(), request.data() + request.size());
        if (fault == "stall")
            QVERIFY(pty.stallOutput(true));
        else if (fault == "hang-up")
            pty.hangUp();
        else if (fault == "close")
            link.close();
        else
            frame.push_back(0);
        testkit::StdoutCapture capture;
        const bool written = link.write(frame.data(), static_cast<int>(frame.size()));
        const QString log = capture.finish();
        QVERIFY(!written);
        QCOMPARE(link.isBroken(), breaks);
        if (!logged.isEmpty())
            QVERIFY(log.contains(logged));
        if (fault == "stall" || fault == "length") {
            pty.stallOutput(false);
            QVERIFY(pty.drain().empty()); // nothing of the refused frame went out
        }
    }

    // A port that stops taking bytes breaks the link at the first write that times out. The GUI thread then closes
    // the port at once, so the listeners know the link is down, and opens it again; while it stays broken a reopen
    // comes at most once per recovery interval. Once the port takes bytes again, the next write lands.
    void stalledPortIsReopenedAtMostOncePerInterval()
    {
        OpenLink open;
        auto& [pty, recorder, link] = open;
        using namespace std::chrono;
        QVERIFY(pty.stallOutput(true));
        QVERIFY(!writeRequest(link, 0xA203));
        QVERIFY(link.isBroken());
        QTRY_COMPARE(recorder.types(), (Types{O, C, O}));
        QVERIFY(!link.isBroken());
        QVERIFY(link.isOpen());

        // Still stalled: broken again, closed at once, reopened only when the interval since the last reopen is over.
        QVERIFY(!writeRequest(link, 0xA203));
        const auto failed = steady_clock::now();
        QTRY_COMPARE(recorder.types(), (Types{O, C, O, C}));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.types(), (Types{O, C, O, C, O}), 5000);
        const auto times = recorder.times();
        // At once, not with the reopen: that one waits for the interval, some 1.5 s after this write's 500 ms failed.
        QVERIFY(times[3] - failed < milliseconds(opu::SimpleDevIo::kRecoveryIntervalMs / 2));
        const auto gap = duration_cast<milliseconds>(times[4] - times[2]).count();
        QVERIFY2(gap >= opu::SimpleDevIo::kRecoveryIntervalMs - 50, qPrintable(QString::number(gap)));

        QVERIFY(pty.stallOutput(false));
        pty.drain();
        QVERIFY(writeRequest(link, 0xA205));
        QVERIFY(pty.receive(36) == testkit::frameBytes(0xA205, 0, {0, 0}));
        QTest::qWait(300);
        QCOMPARE(recorder.types(), (Types{O, C, O, C, O})); // a healthy link is left alone
    }

    // A hang-up found by the listener breaks the link; the GUI thread closes the port and reports it.
    void hangUpBreaksTheLinkAndReportsItClosed()
    {
        OpenLink open;
        auto& [pty, recorder, link] = open;
        testkit::StdoutCapture capture;
        pty.hangUp();
        QTRY_VERIFY(capture.text().contains(QStringLiteral("] Exception caught when Read Serial port\n")));
        QTRY_COMPARE(recorder.types(), (Types{O, C}));
        QVERIFY(!link.isOpen());
        QVERIFY(link.isBroken());
        QVERIFY(!writeRequest(link, 0xA203));
    }

    // Writes from one thread, frames from the device and opens and closes from another: a write in flight must never
    // meet a closed or reused descriptor, and the listener must never run on a closed port (ASan, TSan).
    void lifecycleRacesWritesAndReads()
    {
        OpenLink open;
        auto& [pty, recorder, link] = open;
        std::atomic<int> written{0};
        int reopenFailures = 0;
        bool progressed = false; // after the last reconnect, both ways still work
        {
            // Declared after the link: stopped and joined before it goes.
            std::jthread writer([&](std::stop_token stop) {
                while (!stop.stop_requested())
                    if (writeRequest(link, 0xA203))
                        ++written;
            });
            std::jthread device([&](std::stop_token stop) {
                const std::vector<std::uint8_t> frame = testkit::frameBytes(0xA204, 0, {1, 2});
                while (!stop.stop_requested()) {
                    pty.drain();
                    pty.send(frame, 100);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            for (int i = 0; i < 20; ++i) {
                switch (i % 4) {
                case 0:
                    link.close();
                    break;
                case 1:
                    link.reconnect();
                    break;
                case 2:
                    link.onCommDeviceArrival(pty.slaveName());
                    break;
                default:
                    reopenFailures += link.reopen() ? 0 : 1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            link.reconnect();
            const int before = written;
            const std::size_t framesBefore = recorder.commands().size();
            progressed = QTest::qWaitFor([&] { return written > before && recorder.commands().size() > framesBefore; },
                                         5000);
        }
        QCOMPARE(reopenFailures, 0);
        QVERIFY(progressed);
        QVERIFY(link.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestSimpleDevIo)
#include "test_simple_dev_io.moc"
