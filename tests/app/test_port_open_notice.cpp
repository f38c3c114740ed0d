// The box that tells the pilot why the controller's port cannot be opened: its remedy with and without the udev rule
// in effect where udev reads it, and, against the simulated controller found by the real device finder, that a node
// udev gives the pilot a moment late raises no box while one that stays root-only raises one, once, which closes
// itself when the port opens or when the controller is unplugged.
#include "app/port_open_notice.h"
#include "app/udev_rule.h"
#include "link/connector.h"
#include "link/device_finder.h"
#include "link/serial_port.h"
#include "link/simple_dev_io.h"
#include "sim/simulator.h"
#include "tests/kit/fake_usb_tree.h"
#include "tests/kit/file_modes_hold.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/sim_session.h"
#include "tests/kit/stdout_capture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>

class TestPortOpenNotice : public QObject
{
    Q_OBJECT

private slots:
    void theRemedyDependsOnTheInstalledRule_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("present"); // what lies at the second rule path: "", "file" or "folder"
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("notTold");
        const QStringList installIt{
            "no permission: install the udev rule, or join the dialout group and log in again."};
        const QStringList otherSession{"although the udev rule is installed", "another user", "plug it in again"};
        QTest::newRow("no rule") << EACCES << "" << installIt << otherSession;
        QTest::newRow("a folder by the rule's name") << EACCES << "folder" << installIt << otherSession;
        QTest::newRow("rule installed") << EACCES << "file" << otherSession
                                        << QStringList{"install the udev rule", "dialout"};
        QTest::newRow("rule installed, not permitted")
            << EPERM << "file" << otherSession << QStringList{"install the udev rule", "dialout"};
        QTest::newRow("held, no rule") << EBUSY << ""
                                       << QStringList{"in use by another program (for example ModemManager",
                                                      "install the udev rule, which keeps ModemManager off the port"}
                                       << otherSession;
        QTest::newRow("held, rule installed")
            << EBUSY << "file"
            << QStringList{"in use by another program (for example ModemManager", "plug the controller in again"}
            << (otherSession + QStringList{"install the udev rule"});
    }
    void theRemedyDependsOnTheInstalledRule()
    {
        QFETCH(int, error);
        QFETCH(QString, present);
        QFETCH(QStringList, told);
        QFETCH(QStringList, notTold);
        QTemporaryDir dir;
        const QStringList rules{dir.filePath(QStringLiteral("usr/60-veltro.rules")),
                                dir.filePath(QStringLiteral("etc/60-veltro.rules"))};
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("etc")));
        if (present == QStringLiteral("file")) {
            QFile rule(rules.at(1));
            QVERIFY(rule.open(QIODevice::WriteOnly));
            rule.write("SUBSYSTEM==\"tty\", TAG+=\"uaccess\"\n");
        } else if (present == QStringLiteral("folder")) {
            QVERIFY(QDir().mkpath(rules.at(1)));
        }
        testkit::PromptRecorder prompts;
        PortOpenNotice notice(nullptr, rules);
        notice.portOpenFailed(QStringLiteral("/dev/ttyACM0"), error);
        QCOMPARE(prompts.shownNotices().size(), 1);
        const QString text = prompts.shownNotices().at(0);
        QVERIFY2(text.startsWith(QStringLiteral("The controller's port /dev/ttyACM0 cannot be opened: ")),
                 qPrintable(text));
        for (const QString& part : told)
            QVERIFY2(text.contains(part), qPrintable(text));
        for (const QString& part : notTold)
            QVERIFY2(!text.contains(part), qPrintable(text));
        QCOMPARE(prompts.requests().at(0).icon, prompt::Icon::Warning);
    }

    // udev reads rules from /etc, /run, /usr/local/lib, /usr/lib and /lib, a file in the first of them hiding those of
    // its name in the others; a link to /dev/null is udev's mask. A rule anywhere else (another prefix) takes no
    // effect.
    void theRuleCountsOnlyWhereUdevReadsIt_data()
    {
        QTest::addColumn<QStringList>("present"); // "folder:kind", kind: rule, mask, empty or dir
        QTest::addColumn<bool>("installed");
        QTest::newRow("nowhere") << QStringList{} << false;
        QTest::newRow("in /usr/lib") << QStringList{"usr/lib:rule"} << true;
        QTest::newRow("in /lib") << QStringList{"lib:rule"} << true;
        QTest::newRow("in /etc") << QStringList{"etc:rule"} << true;
        QTest::newRow("in /run") << QStringList{"run:rule"} << true;
        QTest::newRow("masked in /etc") << QStringList{"etc:mask", "usr/lib:rule"} << false;
        QTest::newRow("masked in /run") << QStringList{"run:mask", "lib:rule"} << false;
        QTest::newRow("an empty file in /etc") << QStringList{"etc:empty", "usr/lib:rule"} << false;
        QTest::newRow("in /etc over a mask in /run") << QStringList{"etc:rule", "run:mask"} << true;
        QTest::newRow("a folder by its name in /etc") << QStringList{"etc:dir", "usr/lib:rule"} << true;
        QTest::newRow("in /usr/local/lib") << QStringList{"usr/local/lib:rule"} << true;
        QTest::newRow("masked in /usr/local/lib") << QStringList{"usr/local/lib:mask", "usr/lib:rule"} << false;
        QTest::newRow("in /run over a mask in /usr/local/lib") << QStringList{"run:rule", "usr/local/lib:mask"} << true;
        QTest::newRow("under /opt/veltro") << QStringList{"opt/veltro/lib:rule"} << false;
    }
    void theRuleCountsOnlyWhereUdevReadsIt()
    {
        QFETCH(QStringList, present);
        QFETCH(bool, installed);
        QTemporaryDir root;
        for (const QString& entry : present) {
            const QString folder = root.filePath(entry.section(QLatin1Char(':'), 0, 0) +
                                                 QStringLiteral("/udev/rules.d"));
            const QString kind = entry.section(QLatin1Char(':'), 1);
            const QString path = folder + QStringLiteral("/60-veltro.rules");
            QVERIFY(QDir().mkpath(folder));
            if (kind == QStringLiteral("mask")) {
                QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
            } else if (kind == QStringLiteral("dir")) {
                QVERIFY(QDir().mkpath(path));
            } else {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                if (kind == QStringLiteral("rule"))
                    file.write("SUBSYSTEM==\"tty\", TAG+=\"uaccess\"\n");
            }
        }
        QCOMPARE(udevrule::isInstalled(udevrule::installedPaths(root.path())), installed);
    }

    // udev gives the node to the user at the seat 50 to 300 ms after the kernel made it root-only; a node that stays
    // root-only (another user's seat, or no rule) is worth a box once the grace has passed.
    void aNodeGivenLateRaisesNoBoxOneKeptRootOnlyRaisesOne_data()
    {
        QTest::addColumn<bool>("givenEarly"); // at the first refused open; else only once the box is shown
        QTest::newRow("given after the first refused open") << true;
        QTest::newRow("kept root-only") << false;
    }
    void aNodeGivenLateRaisesNoBoxOneKeptRootOnlyRaisesOne()
    {
        QFETCH(bool, givenEarly);
        const testkit::FileModesHold modes; // before the simulator's, the finder's and the link's threads start
        if (!modes.failure().isEmpty())
            QSKIP(qPrintable(QStringLiteral("file modes cannot refuse this process: ") + modes.failure()));
        testkit::PromptRecorder prompts;
        testkit::SimSession::Options options;
        options.openAtStart = false;
        testkit::SimSession session(options);
        QCOMPARE(session.start(), QString());
        // The simulator's pty, root-only from the moment its node appears in the device tree.
        const std::string pty = session.simulator().ptyPath();
        struct stat node
        {};
        QCOMPARE(::stat(pty.c_str(), &node), 0);
        QCOMPARE(::chmod(pty.c_str(), 0), 0);
        const auto give = [&] { ::chmod(pty.c_str(), node.st_mode & 07777); };
        PortOpenNotice notice(nullptr, {});
        notice.watch(session.connector());
        QTemporaryDir dir;
        testkit::FakeUsbTree tree(dir.path().toStdString());
        DeviceFinder finder(tree.sysroot(), tree.devroot());
        finder.setListener(&session.link());
        testkit::StdoutCapture capture;
        finder.start();
        testkit::FakeUsbTree::Device usb;
        usb.target = pty;
        QElapsedTimer sincePlug;
        sincePlug.start();
        tree.plug(usb);

        if (givenEarly) {
            // As udev does, moments after the port appeared: the whole grace is left for the rescans.
            const bool refused = QTest::qWaitFor([&] { return session.link().openFailed(); }, 5000);
            give();
            const bool connected = QTest::qWaitFor([&] { return session.connector()->isConnected(); }, 5000);
            // Past the grace and a rescan: a box for the early refusal would be here by now.
            QTest::qWait(opu::SimpleDevIo::kPermissionGraceMs + DeviceFinder::kRescanIntervalMs);
            finder.stop();
            capture.finish();
            QVERIFY(refused);
            QVERIFY(connected);
            QCOMPARE(prompts.texts(), QStringList());
            return;
        }
        const bool shown = QTest::qWaitFor([&] { return !prompts.shownNotices().isEmpty(); }, 5000);
        const qint64 shownAfterMs = sincePlug.elapsed();
        QTest::qWait(2 * DeviceFinder::kRescanIntervalMs); // rescans that meet the refusal again
        const QStringList whileRefused = prompts.texts();
        give();
        const bool connected = QTest::qWaitFor([&] { return session.connector()->isConnected(); }, 5000);
        const bool closed = QTest::qWaitFor([&] { return prompts.shownNotices().isEmpty(); }, 5000);
        finder.stop();
        capture.finish();

        QVERIFY(shown);
        QVERIFY2(shownAfterMs >= opu::SimpleDevIo::kPermissionGraceMs, qPrintable(QString::number(shownAfterMs)));
        QCOMPARE(whileRefused.size(), 1);
        const QString port = QString::fromStdString(tree.portPath(usb.tty));
        QVERIFY2(whileRefused.at(0).contains(port) && whileRefused.at(0).contains(QStringLiteral("no permission")),
                 qPrintable(whileRefused.at(0)));
        QVERIFY(connected);
        QVERIFY(closed);
        QCOMPARE(prompts.texts(), whileRefused);
    }

    // A controller whose port another program holds is unplugged while the box says so: the box goes with the port,
    // and a port that opens later raises nothing more.
    void theBoxClosesWhenTheControllerIsUnplugged()
    {
        testkit::PromptRecorder prompts;
        testkit::SimSession::Options options;
        options.openAtStart = false;
        testkit::SimSession session(options);
        QCOMPARE(session.start(), QString());
        const std::string pty = session.simulator().ptyPath();
        auto holder = std::make_unique<CSerial>();
        QCOMPARE(holder->open(std::wstring(pty.begin(), pty.end())), 0);
        PortOpenNotice notice(nullptr, {});
        notice.watch(session.connector());
        QTemporaryDir dir;
        testkit::FakeUsbTree tree(dir.path().toStdString());
        DeviceFinder finder(tree.sysroot(), tree.devroot());
        finder.setListener(&session.link());
        testkit::StdoutCapture capture;
        finder.start();
        testkit::FakeUsbTree::Device usb;
        usb.target = pty;
        tree.plug(usb);

        const bool shown = QTest::qWaitFor([&] { return !prompts.shownNotices().isEmpty(); }, 5000);
        const QStringList told = prompts.texts();
        tree.unplug(usb.tty);
        const bool closed = QTest::qWaitFor([&] { return prompts.shownNotices().isEmpty(); }, 5000);
        finder.stop();
        holder.reset();
        capture.finish();

        QVERIFY(shown);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.at(0).contains(QStringLiteral("in use by another program")), qPrintable(told.at(0)));
        QVERIFY(closed);
        QVERIFY(!notice.isShown());
    }
};

QTEST_MAIN(TestPortOpenNotice)
#include "test_port_open_notice.moc"
