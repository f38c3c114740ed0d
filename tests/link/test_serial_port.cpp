#include "link/serial_port_ex.h"
#include "tests/kit/pty_pair.h"
#include "tests/kit/time_bound.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A port whose listener reads every wake-up into a byte list.
class ReadingPort : public CSerialEx
{
public:
    ~ReadingPort() override { stopListener(); }

    std::vector<std::uint8_t> received() const
    {
        std::lock_guard lock(m_lock);
        return m_received;
    }

    int fd() const { return handle(); }

    std::atomic<int> failures{0};
    std::atomic<int> lastFailure{0};
    std::atomic<unsigned> lastEvents{0};
    std::atomic<std::size_t> receivedAtFailure{0};

protected:
    void onEvent(unsigned events, unsigned) override
    {
        lastEvents = events;
        std::uint8_t buffer[4096];
        unsigned got = 0;
        read(buffer, sizeof buffer, &got, 1000);
        std::lock_guard lock(m_lock);
        m_received.insert(m_received.end(), buffer, buffer + got);
    }
    void onReadFailure(int error) override
    {
        receivedAtFailure = received().size();
        lastFailure = error;
        ++failures;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::uint8_t> m_received;
};

// Every byte value, twice, so that pairs such as CR LF and the flow-control bytes follow each other too.
std::vector<std::uint8_t> allByteValues()
{
    std::vector<std::uint8_t> bytes;
    for (int round = 0; round < 2; ++round)
        for (int v = 0; v < 256; ++v)
            bytes.push_back(static_cast<std::uint8_t>(round == 0 ? v : 255 - v));
    return bytes;
}

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT

private slots:
    void openIsExclusiveAndReportsErrors()
    {
        testkit::PtyPair pty;
        QVERIFY(pty.isValid());
        ReadingPort port;
        QCOMPARE(port.open(L"/nonexistent/ttyACM9"), ENOENT);
        QVERIFY(!port.isOpen());

        QCOMPARE(port.open(pty.slaveName()), 0);
        QCOMPARE(port.open(pty.slaveName()), CSerial::kErrorAlreadyOpen);
        QVERIFY(port.isOpen());

        ReadingPort other;
        QCOMPARE(other.open(pty.slaveName()), EBUSY);
        QVERIFY(!other.isOpen());

        port.close();
        QVERIFY(!port.isOpen());
        // The device prefix before a bare name stands for /dev.
        const std::string underDev = pty.slavePath().substr(std::string("/dev/").size());
        QCOMPARE(other.open(L"\\\\.\\" + std::wstring(underDev.begin(), underDev.end())), 0);
    }

    void closedPortRefusesTransfersAndListener()
    {
        ReadingPort port;
        std::uint8_t byte = 0;
        unsigned count = 0;
        QCOMPARE(port.write(&byte, 1, &count, 500), CSerial::kErrorNotOpen);
        QCOMPARE(port.read(&byte, 1, &count, 0), CSerial::kErrorNotOpen);
        QCOMPARE(port.startListener(), CSerial::kErrorNotOpen);
        QVERIFY(!port.listenerHeld());
        QCOMPARE(port.stopListener(), 0);
    }

    void allByteValuesPassBothWays()
    {
        testkit::PtyPair pty;
        ReadingPort port;
        QCOMPARE(port.open(pty.slaveName(), true), 0);
        const std::vector<std::uint8_t> bytes = allByteValues();

        unsigned written = 0;
        QCOMPARE(port.write(bytes.data(), static_cast<int>(bytes.size()), &written, 500), 0);
        QCOMPARE(written, unsigned(bytes.size()));
        QVERIFY(pty.receive(bytes.size()) == bytes);

        QVERIFY(pty.send(bytes));
        QTRY_VERIFY(port.received().size() >= bytes.size());
        QVERIFY(port.received() == bytes);
        QCOMPARE(port.lastEvents.load(), CSerial::kEventRxChar);
        QCOMPARE(port.failures.load(), 0);
    }

    void readWithoutBytesTimesOut()
    {
        testkit::PtyPair pty;
        ReadingPort port;
        QCOMPARE(port.open(pty.slaveName()), 0);
        std::uint8_t byte = 0;
        unsigned got = 7;
        QCOMPARE(port.read(&byte, 1, &got, 20), CSerial::kErrorTimeout);
        QCOMPARE(got, 0u);
    }

    void writeToPeerThatNeverReadsTimesOut()
    {
        testkit::PtyPair pty;
        ReadingPort port;
        QCOMPARE(port.open(pty.slaveName()), 0);
        const std::vector<std::uint8_t> chunk(4096, 0x5A);
        int result = 0;
        unsigned written = 0;
        // The pty's buffers hold some tens of kilobytes; after that the write must give up.
        for (int i = 0; i < 256 && result == 0; ++i)
            result = port.write(chunk.data(), static_cast<int>(chunk.size()), &written, 500);
        QCOMPARE(result, CSerial::kErrorTimeout);
        QCOMPARE(port.lastError(), CSerial::kErrorTimeout);
        QVERIFY(written < chunk.size());
        QVERIFY(port.isOpen());
    }

    void hangUpIsReportedOnceAndLeavesTheListenerIdle()
    {
        testkit::PtyPair pty;
        ReadingPort port;
        QCOMPARE(port.open(pty.slaveName(), true), 0);
        pty.hangUp();
        QTRY_COMPARE(port.failures.load(), 1);
        QCOMPARE(port.lastFailure.load(), EIO);

        // A listener that kept polling the dead port would burn a whole core here.
        const std::int64_t before = port.listenerCpuTimeNs();
        QVERIFY(before >= 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::int64_t used = port.listenerCpuTimeNs() - before;
        QVERIFY2(used < 30'000'000, qPrintable(QStringLiteral("listener used %1 ns").arg(used)));
        QCOMPARE(port.failures.load(), 1);

        unsigned written = 0;
        const std::uint8_t byte = 1;
        QCOMPARE(port.write(&byte, 1, &written, 500), EIO);
        QCOMPARE(port.stopListener(), 0);
        QVERIFY(!port.listenerHeld());
    }

    // A tty's own hang-up discards its input, but a port may still hold bytes when it reports the hang-up: a pty
    // master keeps what its slave wrote before closing. The listener hands over one read of them (all of these 256
    // bytes; about 4 KiB at most) before it reports the failure.
    void bytesStillHeldAtAHangUpAreReadBeforeItIsReported()
    {
        ReadingPort port;
        // Every master is opened through the one /dev/ptmx, whose lock another test process may hold for a moment.
        int opened = EBUSY;
        for (QDeadlineTimer patience(testkit::kStuckAfterMs); opened == EBUSY && !patience.hasExpired();) {
            if ((opened = port.open(L"/dev/ptmx")) == EBUSY)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        QCOMPARE(opened, 0);
        const int master = port.fd();
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        char slavePath[64] = {};
        QCOMPARE(::ptsname_r(master, slavePath, sizeof slavePath), 0);
        const int slave = ::open(slavePath, O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(slave >= 0);
        const std::vector<std::uint8_t> bytes = allByteValues();
        const ssize_t sent = ::write(slave, bytes.data(), bytes.size());
        ::close(slave);
        QCOMPARE(sent, ssize_t(bytes.size()));

        // The bytes and the hang-up are both there at the listener's first wake-up.
        QCOMPARE(port.startListener(), 0);
        QTRY_COMPARE(port.failures.load(), 1);
        QCOMPARE(port.lastFailure.load(), EIO);
        QCOMPARE(port.receivedAtFailure.load(), bytes.size());
        QVERIFY(port.received() == bytes);
    }

    void stopWhileWaitingReturnsPromptly()
    {
        testkit::PtyPair pty;
        ReadingPort port;
        QCOMPARE(port.open(pty.slaveName(), true), 0);
        QVERIFY(port.listenerHeld());
        QCOMPARE(port.startListener(), 0);                          // one listener at a time
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let it settle in its wait
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(port.stopListener(), 0);
        QVERIFY2(timer.elapsed() < testkit::kStuckAfterMs,
                 qPrintable(QString::number(timer.elapsed()))); // its wait has no end
        QVERIFY(!port.listenerHeld());
        QCOMPARE(port.close(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "test_serial_port.moc"
