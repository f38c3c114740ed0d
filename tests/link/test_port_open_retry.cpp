// A controller whose port cannot be opened at the moment it is plugged in (a node that udev has not yet given its
// group, a prober that holds it) is opened as soon as it can be, with no new plug event: the finder's timed rescans
// ask the link again while the port stays. The first refusal of each plug-in goes to the listeners with its cause, so
// that the window can tell the pilot (a refusal for permission only once it outlasts udev's usual delay); the rescans
// that meet the same refusal stay quiet.
#include "link/device_finder.h"
#include "link/frame_codec.h"
#include "link/serial_port.h"
#include "link/simple_dev_io.h"
#include "tests/kit/fake_usb_tree.h"
#include "tests/kit/file_modes_hold.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/link_recorder.h"
#include "tests/kit/pty_pair.h"
#include "tests/kit/stdout_capture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using testkit::LinkRecorder;

class TestPortOpenRetry : public QObject
{
    Q_OBJECT

private slots:
    void init() { testkit::useBuildSeed(); }

    void failedOpenIsRetriedWhileThePortStays_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("error");
        QTest::newRow("held by another program") << "held"
                                                 << "EBUSY (" << EBUSY;
        QTest::newRow("node not readable yet") << "unreadable"
                                               << "EACCES (Permission denied); the user needs the serial-port group "
                                                  "(dialout)\n"
                                               << EACCES;
    }
    void failedOpenIsRetriedWhileThePortStays()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        QFETCH(int, error);
        if (obstacle == "unreadable" && ::geteuid() == 0) {
            // The node's mode stops no root process: this row runs again in a child as nobody.
#if defined(__SANITIZE_THREAD__)
            QSKIP("ThreadSanitizer refuses to start a process once threads run");
#endif
            const passwd* nobody = ::getpwnam("nobody");
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (nobody == nullptr || setpriv.isEmpty())
                QSKIP("no user nobody or no setpriv: a root process cannot be refused by the node's mode");
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char* folder : {"TMPDIR", "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
                env.remove(QString::fromLatin1(folder)); // this test's folders are root's own
            child.setProcessEnvironment(env);
            child.setWorkingDirectory(QStringLiteral("/"));
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(setpriv, {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                  QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
                                  QCoreApplication::applicationFilePath(),
                                  QStringLiteral("failedOpenIsRetriedWhileThePortStays:") + QTest::currentDataTag()});
            QVERIFY(child.waitForFinished(60000));
            const QByteArray output = child.readAll();
            if (child.exitCode() == 126 || child.exitCode() == 127)
                QSKIP(qPrintable("nobody cannot run this test program: " + QString::fromLocal8Bit(output)));
            QVERIFY2(child.exitCode() == 0, output.constData());
            return;
        }

        QTemporaryDir dir;
        testkit::FakeUsbTree tree(dir.path().toStdString());
        testkit::PtyPair pty;
        std::unique_ptr<CSerial> holder;
        if (obstacle == "held") {
            holder = std::make_unique<CSerial>();
            QCOMPARE(holder->open(pty.slaveName()), 0);
        } else {
            QCOMPARE(::chmod(pty.slavePath().c_str(), 0), 0);
        }
        opu::SimpleDevIo link;
        LinkRecorder recorder;
        link.addListener(&recorder);
        DeviceFinder finder(tree.sysroot(), tree.devroot());
        finder.setListener(&link);
        auto capture = std::make_unique<testkit::StdoutCapture>(); // finished before any check can fail into it
        finder.start();

        testkit::FakeUsbTree::Device usb;
        usb.target = pty.slavePath();
        tree.plug(usb);
        const bool refused = QTest::qWaitFor([&] { return !recorder.openErrors().empty(); }, 5000);
        QTest::qWait(3 * DeviceFinder::kRescanIntervalMs); // rescans that find the port still refused
        const std::vector<int> whileRefused = recorder.types();
        // Plugged in again while still refused: the pilot hears of it once more.
        tree.unplug(usb.tty);
        const bool removed = QTest::qWaitFor([&] { return !link.openFailed(); }, 5000);
        tree.plug(usb);
        const bool refusedAgain = QTest::qWaitFor([&] { return recorder.openErrors().size() >= 2; }, 5000);
        QTest::qWait(2 * DeviceFinder::kRescanIntervalMs); // rescans that stay quiet
        // The obstacle goes away without any change the finder could report: a timed rescan opens the port.
        if (obstacle == "held")
            holder.reset();
        else
            ::chmod(pty.slavePath().c_str(), 0600);
        const bool opened = QTest::qWaitFor(
            [&] { return !recorder.types().empty() && recorder.types().back() == DevEventOpened; }, 5000);
        finder.stop();
        const QString log = capture->finish();
        capture.reset();

        QVERIFY(refused);
        QCOMPARE(whileRefused, std::vector<int>{DevEventConnectFailed});
        QVERIFY(removed);
        QVERIFY(refusedAgain);
        QCOMPARE(recorder.openErrors(), (std::vector<int>{error, error}));
        const QString port = QString::fromStdString(tree.portPath("ttyACM0"));
        QVERIFY2(log.contains(QStringLiteral("] Cannot open %1: %2").arg(port, reason)), qPrintable(log));
        QVERIFY(opened);
        // The refused port's unplugging is told, so that no word of the refusal outlives the port.
        QCOMPARE(recorder.types(),
                 (std::vector<int>{DevEventConnectFailed, DevEventPortGone, DevEventConnectFailed, DevEventOpened}));
        QVERIFY(!link.openFailed());
        RequestFrame request(0xA205);
        QVERIFY(link.write(request.data(), request.size()));
        QVERIFY(pty.receive(36) == testkit::frameBytes(0xA205, 0, {0, 0}));
        link.close();
        QCOMPARE(log.count(QStringLiteral("Comm device arrival :")), 2);
        // Once per plug-in, not at every rescan. A rescan that runs while the port is being unplugged may meet the
        // vanished node and log that other cause: only the refusal's own lines count.
        QCOMPARE(log.count(QStringLiteral("] Cannot open %1: %2").arg(port, reason)), 2);
        QCOMPARE(log.count(QStringLiteral("] connect success\n")), 1);
    }

    // The kernel makes a new node root-only and udev gives it to the user at the seat a moment later: a refusal for
    // permission right after the port appeared is tried again quietly and told only once it outlasts the grace. A
    // prober holding the port is told at once.
    void aRefusalRightAfterArrivalIsToldOnlyWhenItLasts_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("clearsEarly"); // at the first refused open; else only after the refusal was told
        QTest::newRow("node given after the first refused open") << "mode" << true;
        QTest::newRow("node stays root-only") << "mode" << false;
        QTest::newRow("held by another program") << "held" << false;
    }
    void aRefusalRightAfterArrivalIsToldOnlyWhenItLasts()
    {
        QFETCH(QString, obstacle);
        QFETCH(bool, clearsEarly);
        const testkit::FileModesHold modes; // before the finder's and the link's threads start: they inherit it
        if (!modes.failure().isEmpty())
            QSKIP(qPrintable(QStringLiteral("file modes cannot refuse this process: ") + modes.failure()));
        QTemporaryDir dir;
        testkit::FakeUsbTree tree(dir.path().toStdString());
        testkit::PtyPair pty;
        struct stat node
        {};
        QCOMPARE(::stat(pty.slavePath().c_str(), &node), 0);
        std::unique_ptr<CSerial> holder;
        if (obstacle == "held") {
            holder = std::make_unique<CSerial>();
            QCOMPARE(holder->open(pty.slaveName()), 0);
        } else {
            QCOMPARE(::chmod(pty.slavePath().c_str(), 0), 0);
        }
        const auto clear = [&] {
            holder.reset();
            ::chmod(pty.slavePath().c_str(), node.st_mode & 07777);
        };
        opu::SimpleDevIo link;
        LinkRecorder recorder;
        link.addListener(&recorder);
        DeviceFinder finder(tree.sysroot(), tree.devroot());
        finder.setListener(&link);
        testkit::StdoutCapture capture;
        finder.start();

        testkit::FakeUsbTree::Device usb;
        usb.target = pty.slavePath();
        const auto plugged = std::chrono::steady_clock::now();
        tree.plug(usb);
        if (clearsEarly) {
            // As udev does, moments after the port appeared: the whole grace is left for the rescans.
            const bool refused = QTest::qWaitFor([&] { return link.openFailed(); }, 5000);
            clear();
            const bool opened = QTest::qWaitFor([&] { return link.isOpen(); }, 5000);
            // Past the grace: no late word of the refusal.
            QTest::qWait(opu::SimpleDevIo::kPermissionGraceMs + DeviceFinder::kRescanIntervalMs);
            finder.stop();
            capture.finish();
            QVERIFY(refused);
            QVERIFY(opened);
            QCOMPARE(recorder.types(), std::vector<int>{DevEventOpened});
            link.close();
            return;
        }
        const bool told = QTest::qWaitFor([&] { return !recorder.openErrors().empty(); }, 5000);
        QTest::qWait(2 * DeviceFinder::kRescanIntervalMs); // rescans that meet the refusal again stay quiet
        const std::vector<int> whileRefused = recorder.types();
        clear();
        const bool opened = QTest::qWaitFor([&] { return link.isOpen(); }, 5000);
        finder.stop();
        capture.finish();

        QVERIFY(told);
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(recorder.times().at(0) - plugged);
        if (obstacle == "held")
            QVERIFY2(after.count() < opu::SimpleDevIo::kPermissionGraceMs, qPrintable(QString::number(after.count())));
        else
            QVERIFY2(after.count() >= opu::SimpleDevIo::kPermissionGraceMs, qPrintable(QString::number(after.count())));
        QCOMPARE(whileRefused, std::vector<int>{DevEventConnectFailed});
        QCOMPARE(recorder.openErrors(), std::vector<int>{obstacle == "held" ? EBUSY : EACCES});
        QVERIFY(opened);
        QCOMPARE(recorder.types(), (std::vector<int>{DevEventConnectFailed, DevEventOpened}));
        link.close();
    }
};

QTEST_GUILESS_MAIN(TestPortOpenRetry)
#include "test_port_open_retry.moc"
