/*
 * Tests DeviceFinder, which scans a sysfs-like tree and a dev folder for USB serial ports with an
 * accepted description and reports arrivals and removals to one listener. Each test builds a fresh
 * FakeUsbTree in a temporary directory. A finder either runs its own thread, rescanning on a watch
 * and every kRescanIntervalMs, or is driven directly with rescan() on the test thread. Each scan
 * is compared with the previous one by content: an unchanged tree reports nothing, while a
 * re-plugged port with a new devnum reports a removal and then an arrival. The finder also writes
 * a stdout line per change, with or without a listener.
 */
#include "link/device_finder.h"
#include "tests/kit/fake_usb_tree.h"
#include "tests/kit/stdout_capture.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// "+port" for an arrival, "-port" for a removal, in the order reported.
class PortRecorder : public CommDeviceChangeListener
{
public:
    // Called from the finder's own thread when it runs, and from the caller's thread for rescan()
    // and setListener(), so every access goes through m_lock.
    void onCommDeviceArrival(const std::wstring& port) override { add(L'+', port); }
    void onCommDeviceRemoval(const std::wstring& port) override { add(L'-', port); }
    QStringList reports() const
    {
        std::lock_guard lock(m_lock);
        QStringList out; // built here: a shared Qt list would be detached across threads
        for (const std::wstring& report : m_reports)
            out << QString::fromStdWString(report);
        return out;
    }
    // The thread that delivered the latest report, so tests can tell whether it came from the
    // finder's thread or their own.
    std::thread::id lastThread() const
    {
        std::lock_guard lock(m_lock);
        return m_thread;
    }

private:
    void add(wchar_t sign, const std::wstring& port)
    {
        std::lock_guard lock(m_lock);
        m_reports.push_back(sign + port);
        m_thread = std::this_thread::get_id();
    }
    mutable std::mutex m_lock;
    std::vector<std::wstring> m_reports;
    std::thread::id m_thread;
};

// Builds a device record for a tty and USB path. devnum is the field tests change so that a
// re-plug differs from the earlier record.
testkit::FakeUsbTree::Device device(const std::string& tty, const std::string& usb, int devnum = 5)
{
    testkit::FakeUsbTree::Device d;
    d.tty = tty;
    d.usb = usb;
    d.devnum = devnum;
    return d;
}

} // namespace

class TestDeviceFinder : public QObject
{
    Q_OBJECT

    QString plus(const std::string& tty) const { return '+' + QString::fromStdString(m_tree->portPath(tty)); }
    QString minus(const std::string& tty) const { return '-' + QString::fromStdString(m_tree->portPath(tty)); }

private slots:
    // Each test gets a fresh temporary directory and tree, so no test sees another test's ports.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_tree = std::make_unique<testkit::FakeUsbTree>(m_dir->path().toStdString());
    }
    // The tree is dropped before the directory it was built in.
    void cleanup()
    {
        m_tree.reset();
        m_dir.reset();
    }

    void presentAtStartThenUnplugAndPlugWhileRunning()
    {
        m_tree->plug(device("ttyACM0", "1-1"));
        DeviceFinder finder(m_tree->sysroot(), m_tree->devroot());
        PortRecorder recorder;
        finder.setListener(&recorder);
        testkit::StdoutCapture capture;
        finder.start();
        QTRY_COMPARE(recorder.reports(), QStringList{plus("ttyACM0")});
        // start() scans on the finder's own thread, so the first report must not come from the
        // test thread.
        QVERIFY(recorder.lastThread() != std::this_thread::get_id());

        m_tree->unplug("ttyACM0");
        QTRY_COMPARE(recorder.reports(), (QStringList{plus("ttyACM0"), minus("ttyACM0")}));
        // A new devnum under the same port name makes this record differ from the one just
        // removed.
        m_tree->plug(device("ttyACM0", "1-1", 6));
        QTRY_COMPARE(recorder.reports(), (QStringList{plus("ttyACM0"), minus("ttyACM0"), plus("ttyACM0")}));
        // Timed rescans of an unchanged tree report nothing more.
        QTest::qWait(2 * DeviceFinder::kRescanIntervalMs + 100);
        QCOMPARE(recorder.reports().size(), 3);
        finder.stop();
        QVERIFY(!finder.isRunning());

        const QString out = capture.finish();
        const QString port = QString::fromStdString(m_tree->portPath("ttyACM0"));
        // The log holds two arrival lines and one removal line, each naming the port path.
        QCOMPARE(out.count(QStringLiteral("Comm device arrival :%1\n").arg(port)), 2);
        QCOMPARE(out.count(QStringLiteral("Comm device remove complete :%1\n").arg(port)), 1);
    }

    void scansAreComparedByContent()
    {
        DeviceFinder finder(m_tree->sysroot(), m_tree->devroot());
        PortRecorder recorder;
        finder.setListener(&recorder);
        m_tree->plug(device("ttyACM0", "1-1"));
        // rescan() scans and reports synchronously on the calling thread, without start().
        finder.rescan();
        QCOMPARE(recorder.reports(), QStringList{plus("ttyACM0")});

        // One port leaves and another comes between two scans: both are reported, arrivals first.
        m_tree->unplug("ttyACM0");
        m_tree->plug(device("ttyACM1", "1-2"));
        finder.rescan();
        QCOMPARE(recorder.reports(), (QStringList{plus("ttyACM0"), plus("ttyACM1"), minus("ttyACM0")}));

        // A re-plug under the same port name: the old record goes first, so the fresh port stays open.
        m_tree->unplug("ttyACM1");
        m_tree->plug(device("ttyACM1", "1-2", 9));
        finder.rescan();
        QCOMPARE(recorder.reports().mid(3), (QStringList{minus("ttyACM1"), plus("ttyACM1")}));
        // Nothing changed since the last scan, so the count stays at five.
        finder.rescan();
        QCOMPARE(recorder.reports().size(), 5);
    }

    // The product string or the interface name must equal one of the two accepted descriptions
    // exactly. A changed letter, different letter case, a word more or less, or a trailing blank
    // all leave the port unreported.
    void onlyTheTwoDescriptionsMatch_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<bool>("reported");
        QTest::newRow("maker's string") << "ZUD USB Virtual COM"
                                        << "" << true;
        QTest::newRow("plain string") << "USB Virtual COM"
                                      << "" << true;
        QTest::newRow("interface string") << "STM32 Composite"
                                          << "USB Virtual COM" << true;
        QTest::newRow("one letter") << "USB Virtual CON"
                                    << "" << false;
        QTest::newRow("letter case") << "USB Virtual Com"
                                     << "" << false;
        QTest::newRow("a word more") << "ZUD USB Virtual COM Port"
                                     << "" << false;
        QTest::newRow("a word less") << "Virtual COM"
                                     << "" << false;
        QTest::newRow("trailing blank") << "USB Virtual COM "
                                        << "" << false;
        QTest::newRow("another device") << "USB Optical Mouse"
                                        << "HID" << false;
    }
    void onlyTheTwoDescriptionsMatch()
    {
        QFETCH(QString, product);
        QFETCH(QString, interfaceName);
        QFETCH(bool, reported);
        testkit::FakeUsbTree::Device d = device("ttyACM0", "1-1");
        d.product = product.toStdString();
        d.interfaceName = interfaceName.toStdString();
        m_tree->plug(d);
        DeviceFinder finder(m_tree->sysroot(), m_tree->devroot());
        PortRecorder recorder;
        finder.setListener(&recorder);
        finder.rescan();
        QCOMPARE(recorder.reports(), reported ? QStringList{plus("ttyACM0")} : QStringList{});
    }

    void aPortIsReportedOnlyOnceItsNodeExists()
    {
        const testkit::FakeUsbTree::Device d = device("ttyACM0", "1-1");
        // addSysEntries writes only the sysfs side, with no node in the dev folder, so the scan
        // finds nothing to report.
        m_tree->addSysEntries(d);
        DeviceFinder finder(m_tree->sysroot(), m_tree->devroot());
        PortRecorder recorder;
        finder.setListener(&recorder);
        finder.rescan();
        QVERIFY(recorder.reports().isEmpty());
        // Creating the dev node is enough for the next scan to report the port.
        std::filesystem::create_symlink(d.target, m_tree->portPath("ttyACM0"));
        finder.rescan();
        QCOMPARE(recorder.reports(), QStringList{plus("ttyACM0")});
    }

    void settingAListenerReplaysTheLastScan()
    {
        m_tree->plug(device("ttyACM0", "1-1"));
        m_tree->plug(device("ttyACM1", "1-2"));
        DeviceFinder finder(m_tree->sysroot(), m_tree->devroot());
        testkit::StdoutCapture capture;
        finder.rescan(); // nobody listens yet
        PortRecorder recorder;
        // setListener() replays the arrivals of the last scan to the new listener at once, on the
        // calling thread.
        finder.setListener(&recorder);
        QCOMPARE(recorder.reports(), (QStringList{plus("ttyACM0"), plus("ttyACM1")}));
        QVERIFY(recorder.lastThread() == std::this_thread::get_id());

        // Clearing the listener stops reports but not scanning, so the removal below still reaches
        // the log but not the recorder.
        finder.setListener(nullptr);
        m_tree->unplug("ttyACM0");
        finder.rescan();
        QCOMPARE(recorder.reports().size(), 2);
        // Three lines: the two arrivals from the first scan and the removal. The replay through
        // setListener() writes none.
        QCOMPARE(capture.finish().count(QStringLiteral("Comm device")), 3); // the lines are written all the same
    }

    void restartReportsOnlyDifferences()
    {
        m_tree->plug(device("ttyACM0", "1-1"));
        DeviceFinder finder(m_tree->sysroot(), m_tree->devroot());
        PortRecorder recorder;
        finder.setListener(&recorder);
        finder.start();
        QTRY_COMPARE(recorder.reports(), QStringList{plus("ttyACM0")});
        finder.stop();
        m_tree->plug(device("ttyACM1", "1-2"));
        // After stop() and start(), ttyACM0 is still known from the earlier scan, so only ttyACM1
        // is new.
        finder.start();
        finder.start(); // restarting a running finder
        // The second start() must not report ttyACM1 a second time.
        QTRY_COMPARE(recorder.reports(), (QStringList{plus("ttyACM0"), plus("ttyACM1")}));
        QTest::qWait(DeviceFinder::kRescanIntervalMs + 100); // a rescan reports nothing more
        QCOMPARE(recorder.reports().size(), 2);
    }

    void aFinderThatCannotWatchStillFindsPorts()
    {
        // The dev folder is not there when the finder starts: no watch on it, only the timed scans.
        const std::string devroot = m_dir->filePath(QStringLiteral("later-dev")).toStdString();
        DeviceFinder finder(m_tree->sysroot(), devroot);
        PortRecorder recorder;
        finder.setListener(&recorder);
        testkit::StdoutCapture capture;
        finder.start();
        // The failure line is written from the finder's thread, so the test waits for it to
        // appear.
        QTRY_VERIFY(capture.text().contains(QStringLiteral("Register device notification failed!")));
        m_tree->addSysEntries(device("ttyACM0", "1-1"));
        std::filesystem::create_directory(devroot);
        // Any link target will do. The port is reported at the next timed rescan once both the
        // directory and the node exist.
        std::filesystem::create_symlink("/dev/null", devroot + "/ttyACM0");
        QTRY_COMPARE(recorder.reports(),
                     QStringList{QStringLiteral("+%1/ttyACM0").arg(QString::fromStdString(devroot))});
        finder.stop();
    }

    void processWideFinder()
    {
        m_tree->plug(device("ttyACM0", "1-1"));
        DeviceFinder finder(m_tree->sysroot(), m_tree->devroot());
        // The free functions below act on the finder set here, and setCommDeviceListener hands it
        // the recorder.
        setCurrentDeviceFinder(&finder);
        PortRecorder recorder;
        setCommDeviceListener(&recorder);
        startDeviceFinder();
        QTRY_COMPARE(recorder.reports(), QStringList{plus("ttyACM0")});
        stopDeviceFinder();
        QVERIFY(!finder.isRunning());
        m_tree->unplug("ttyACM0");
        // rescanCommDevices() scans synchronously even with the finder stopped, so the removal is
        // reported before the next check.
        rescanCommDevices();
        QCOMPARE(recorder.reports(), (QStringList{plus("ttyACM0"), minus("ttyACM0")}));
        setCurrentDeviceFinder(nullptr);
        // Only checks that this finder is no longer current; what currentDeviceFinder() returns
        // afterwards is not checked.
        QVERIFY(currentDeviceFinder() != &finder);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<testkit::FakeUsbTree> m_tree;
};

QTEST_GUILESS_MAIN(TestDeviceFinder)
#include "test_device_finder.moc"
