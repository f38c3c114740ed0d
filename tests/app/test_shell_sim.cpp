// The whole application against the simulated controller on a real pseudo-terminal, found by the real device
// finder: start-up with the splash, connection, read-all, heartbeat, live values, the error list, a forced upgrade,
// a second instance, and a shutdown that stops every thread.
#include "app/app_shell.h"
#include "app/demo/demo_console.h"
#include "app/demo/demo_session.h"
#include "app/instance_lock.h"
#include "app/main_frame.h"
#include "app/message_win.h"
#include "app/page_containers.h"
#include "app/welcome.h"
#include "core/app_dirs.h"
#include "core/app_model.h"
#include "dialogs/channel_map_dlg.h"
#include "dialogs/motor_test_dlg.h"
#include "link/connector.h"
#include "link/device_finder.h"
#include "link/simple_dev_io.h"
#include "pages/basic/aircraft.h"
#include "params/command_manager.h"
#include "params/command_write_thread.h"
#include "params/param_access.h"
#include "params/value_cache.h"
#include "sim/simulator.h"
#include "tests/kit/link_recorder.h"
#include "tests/kit/prompt_recorder.h"
#include "ui/message_box_prompt.h"
#include "upgrade/upgrade_page.h"
#include "widgets/page_button.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 15000;

QList<QJsonObject> frameLog(const QString& path)
{
    QList<QJsonObject> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    }
    return out;
}

bool writes(const QJsonObject& frame, const QString& name)
{
    for (const auto record : frame.value(QStringLiteral("records")).toArray()) {
        if (record.toObject().value(QStringLiteral("name")).toString() == name)
            return true;
    }
    return false;
}

// The demo's simulated controller, with the pilot leaving the sticks alone, prepared, and its frame log and the
// shell's lock file in a folder of their own.
struct DemoRun
{
    explicit DemoRun(std::vector<std::string> startCommands = {})
    {
        DemoOptions demo;
        demo.logPath = log.toStdString();
        demo.pilot = false;
        demo.startCommands = std::move(startCommands);
        session = std::make_unique<DemoSession>(demo);
        ready = session->prepare(&error);
    }
    ShellOptions shellOptions() const
    {
        ShellOptions options;
        options.lockPath = dir.filePath(QStringLiteral("lock"));
        return options;
    }

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("frames.jsonl"));
    std::unique_ptr<DemoSession> session;
    QString error;
    bool ready = false;
};

} // namespace

class TestShellSim : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        navigationEnabled = true;
        qAppModel::instance()->setAppState(qAppModel::Idle);
    }

    void startUpRunsAndShutsDownAgainstTheSimulator()
    {
        DemoRun run;
        QVERIFY2(run.ready, qPrintable(run.error));
        auto& session = run.session;
        const QString& log = run.log;

        ShellOptions options = run.shellOptions();
        bool splashBeforeLink = false;
        AppShell* shellPtr = nullptr;
        options.beforeFinder = [&] {
            splashBeforeLink = shellPtr->splash()->isVisible() && !shellPtr->mainWindow()->isVisible() &&
                               !qConnector::instance()->isConnected();
        };
        AppShell shell(options);
        shellPtr = &shell;
        QCOMPARE(shell.start(), AppShell::kRun);
        QVERIFY(splashBeforeLink);
        // The splash waited for the link, then gave way to the main window.
        QVERIFY(qConnector::instance()->isConnected());
        qMainFrame* window = shell.mainWindow();
        QVERIFY(window->isVisible());
        QVERIFY(shell.splash() == nullptr);
        QCOMPARE(window->currentPageIndex(), 0);

        // Live values on the status bar, pushed by the controller.
        QTRY_VERIFY_WITH_TIMEOUT(window->modeLabel()->text() != QStringLiteral("--"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(window->outputLabel()->text() == QStringLiteral("OFF"), kTimeoutMs);
        // The main controller's record reached the upgrade page and the version check, which matched.
        auto* upgrade = static_cast<qUpgradePageBase*>(shell.container(upgradePageIndex));
        QTRY_COMPARE_WITH_TIMEOUT(upgrade->page()->moduleTexts(1).value(1), QStringLiteral("T6MC000001"), kTimeoutMs);
        QVERIFY(window->versionWarningLabel()->isHidden());
        QVERIFY(navigationEnabled);

        // An error bit switched on in the controller appears by name, and goes away.
        QCOMPARE(session->command("status 2 on").substr(0, 2), std::string("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(window->errorText().contains(QStringLiteral("IMU not connected")), kTimeoutMs);
        QVERIFY(!window->errorIndicator()->isHidden());
        QVERIFY(window->messageWindow()->isVisible());
        QCOMPARE(session->command("status 2 off").substr(0, 2), std::string("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(window->errorIndicator()->isHidden(), kTimeoutMs);
        QCOMPARE(window->errorText(), QString());
        QTRY_VERIFY(!window->messageWindow()->isVisible());

        // The channel-map entry runs the real dialog that start-up gave the main window.
        ChannelMapDlg* map = nullptr;
        QTimer::singleShot(0, window, [&] {
            map = qobject_cast<ChannelMapDlg*>(QApplication::activeModalWidget());
            if (map)
                map->close();
        });
        window->showChannelMapDialog();
        QVERIFY(map != nullptr && map->parent() == window);

        // Closing the window closes the port; shutdown stops every thread before anything is destroyed, and the
        // listeners hear of the close once.
        testkit::LinkRecorder closes;
        opu::SimpleDevIo::instance()->addListener(&closes);
        CommandWriteThread* writer = qCmdManager::instance()->writeThread();
        window->close();
        QVERIFY(!opu::SimpleDevIo::instance()->isOpen());
        QVERIFY(!opu::SimpleDevIo::instance()->listenerHeld());
        QVERIFY(!qConnector::instance()->isConnected());
        shell.stop();
        const std::vector<int> events = closes.types();
        QCOMPARE(int(std::count(events.begin(), events.end(), int(DevEventClosed))), 1);
        QVERIFY(!currentDeviceFinder()->isRunning());
        Q_UNUSED(writer); // deleted with the command manager, after it had finished
        QVERIFY(qCmdManager::instance() == nullptr);
        QVERIFY(mainFrame == nullptr);
        session.reset();

        // What the controller saw: every parameter read, then the heartbeat every 500 ms.
        const QList<QJsonObject> frames = frameLog(log);
        std::set<int> read;
        QList<qint64> beats;
        for (const QJsonObject& f : frames) {
            if (f.value(QStringLiteral("dir")).toString() != QStringLiteral("in"))
                continue;
            const QString kind = f.value(QStringLiteral("kind")).toString();
            if (kind == QStringLiteral("read")) {
                for (const auto record : f.value(QStringLiteral("records")).toArray())
                    read.insert(record.toObject().value(QStringLiteral("index")).toInt());
            }
            if (kind == QStringLiteral("write") && writes(f, QStringLiteral("config_parameter.veltro_timeout_0")) &&
                writes(f, QStringLiteral("config_parameter.motor_stop_lock_0")))
                beats << qint64(f.value(QStringLiteral("t")).toDouble());
        }
        QCOMPARE(int(read.size()), 345);
        QVERIFY2(beats.size() >= 4, qPrintable(QString::number(beats.size())));
        // A beat that a loaded machine delays shortens the next gap, so the rate is judged on the mean; no beat may
        // be missing.
        for (int i = 1; i < beats.size(); ++i) {
            const qint64 gap = beats[i] - beats[i - 1];
            QVERIFY2(gap <= 1000, qPrintable(QStringLiteral("beat gap %1 ms").arg(gap)));
        }
        const qint64 mean = (beats.last() - beats.first()) / (beats.size() - 1);
        QVERIFY2(mean >= 350 && mean <= 700, qPrintable(QStringLiteral("mean beat gap %1 ms").arg(mean)));
    }

    // "Restore Default Settings" on the Tools page: the controller forgets its push channels with its values, and the
    // window arms the status push again after the reset's read-all, so an error raised once that is answered still
    // reaches the error list.
    void theStatusKeepsComingAfterRestoringTheDefaults()
    {
        DemoRun run;
        QVERIFY2(run.ready, qPrintable(run.error));
        AppShell shell(run.shellOptions());
        QCOMPARE(shell.start(), AppShell::kRun);
        qMainFrame* window = shell.mainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(window->modeLabel()->text() != QStringLiteral("--"), kTimeoutMs);
        auto* upgrade = static_cast<qUpgradePageBase*>(shell.container(upgradePageIndex));
        testkit::PromptRecorder prompts;
        prompts.answer(QStringLiteral("Yes"));
        upgrade->page()->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        QCOMPARE(prompts.requests().size(), 1);
        // The reset reached the controller and every request after it is answered: the status word read with them
        // is in, and only the push can bring a later change.
        const auto resetSeen = [&] {
            const QList<QJsonObject> frames = frameLog(run.log);
            return std::any_of(frames.begin(), frames.end(), [](const QJsonObject& f) {
                return f.value(QStringLiteral("dir")).toString() == QStringLiteral("in") &&
                       f.value(QStringLiteral("kind")).toString() == QStringLiteral("reset");
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(resetSeen() && opu::GlobalDataCache::instance()->pendingCount() == 0, kTimeoutMs);
        QCOMPARE(run.session->command("status 2 on").substr(0, 2), std::string("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(window->errorText().contains(QStringLiteral("IMU not connected")), kTimeoutMs);
        shell.stop();
    }

    // "quit" on the demo's console while a motor-test button is held: the dialog lets the motor go, its stop reaches
    // the controller before the windows close the link, and the program's event loop ends.
    void quitWhileAMotorIsHeldStopsTheMotorAndEnds()
    {
        DemoRun run;
        QVERIFY2(run.ready, qPrintable(run.error));
        auto& session = run.session;
        const QString& log = run.log;
        int input[2];
        QCOMPARE(::pipe2(input, O_CLOEXEC), 0);
        // The program's own message boxes, as veltro-demo shows them: a box that comes up while it closes must not
        // keep it from ending.
        prompt::setHandler(messageBoxPrompt);
        const auto noBoxes = qScopeGuard([] { prompt::setHandler({}); });
        const ShellOptions options = run.shellOptions();
        bool ended = false;
        {
            DemoConsole console(*session, input[0]);
            AppShell shell(options);
            QCOMPARE(shell.start(), AppShell::kRun);
            QTRY_VERIFY_WITH_TIMEOUT(params::linkIsUp(), kTimeoutMs);
            auto* aircraft = shell.mainWindow()->findChild<qAircraft*>();
            QVERIFY(aircraft);
            qMotorTestDlg* dialog = aircraft->motorTestDialog();
            // The dialog runs modally, as the page's button runs it; the steps go on from timers inside its loop.
            QTimer::singleShot(0, aircraft, [aircraft] { aircraft->on_BTN_MOTOR_TEST_clicked(); });
            QTimer steps;
            bool pressed = false;
            bool quitSent = false;
            connect(&steps, &QTimer::timeout, dialog, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    for (QAbstractButton* button : box->buttons()) {
                        if (button->text() == QStringLiteral("Agree"))
                            button->click();
                    }
                } else if (!pressed && dialog->isVisible()) {
                    QTest::mousePress(dialog->findChild<QPushButton*>(QStringLiteral("BTN_3")), Qt::LeftButton);
                    pressed = true;
                } else if (pressed && dialog->heldMotor() == 3 && !dialog->outputPending()) {
                    quitSent = ::write(input[1], "quit\n", 5) == 5; // once the start was answered
                    steps.stop();
                }
            });
            steps.start(20);
            QTimer watchdog;
            watchdog.setSingleShot(true);
            connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
            watchdog.start(kTimeoutMs);
            ended = QApplication::exec() == 0;
            QVERIFY(pressed && quitSent);
            QVERIFY(console.quitRequested());
            shell.stop();
        }
        ::close(input[0]);
        ::close(input[1]);
        QVERIFY2(ended, "the event loop did not end after quit");
        session.reset();

        // What the controller saw of the motor output: the start of motor 3, then its stop.
        QList<int> outputs;
        for (const QJsonObject& f : frameLog(log)) {
            if (f.value(QStringLiteral("dir")).toString() != QStringLiteral("in") ||
                f.value(QStringLiteral("kind")).toString() != QStringLiteral("write"))
                continue;
            for (const auto record : f.value(QStringLiteral("records")).toArray()) {
                const QJsonObject r = record.toObject();
                if (r.value(QStringLiteral("name")).toString() ==
                        QStringLiteral("g_real.config_status.motor_test_output_bit_0") &&
                    (outputs.isEmpty() || outputs.last() != r.value(QStringLiteral("value")).toInt()))
                    outputs << r.value(QStringLiteral("value")).toInt();
            }
        }
        QCOMPARE(outputs, (QList<int>{4, 0}));
    }

    void aBootLoaderAtConnectForcesTheUpgradePage_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("tip");
        QTest::newRow("main controller") << "loader 1 on"
                                         << "The main controller must be upgraded !";
        QTest::newRow("LED") << "loader 4 on"
                             << "The LED must must be upgraded !";
    }
    void aBootLoaderAtConnectForcesTheUpgradePage()
    {
        QFETCH(QString, command);
        QFETCH(QString, tip);
        DemoRun run({command.toStdString()});
        QVERIFY2(run.ready, qPrintable(run.error));
        // Heard from before the port is looked for: on a loaded machine the check can come while the start waits
        // for the link.
        ShellOptions options = run.shellOptions();
        std::unique_ptr<QSignalSpy> spy;
        AppShell* shellPtr = nullptr;
        options.beforeFinder = [&] {
            spy = std::make_unique<QSignalSpy>(shellPtr->mainWindow(), &qMainFrameBase::fwVersionCheck);
        };
        AppShell shell(options);
        shellPtr = &shell;
        QCOMPARE(shell.start(), AppShell::kRun);
        QVERIFY(spy);
        QSignalSpy& checked = *spy;
        qMainFrame* window = shell.mainWindow();
        QTRY_COMPARE_WITH_TIMEOUT(window->currentPageIndex(), upgradePageIndex, kTimeoutMs);
        QVERIFY(!navigationEnabled);
        auto* upgrade = static_cast<qUpgradePageBase*>(shell.container(upgradePageIndex));
        QTRY_COMPARE_WITH_TIMEOUT(upgrade->page()->tipLabelWidget()->text(), tip, kTimeoutMs);
        QVERIFY(upgrade->page()->tipLabelWidget()->isVisible());
        // The boot loader answers the module query too: its record reaches the version check, which matches.
        QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, kTimeoutMs);
        QCOMPARE(checked.at(0).at(0).toInt(), 0);
        // The navigator still refuses "Basic".
        QVERIFY(!navigationEnabled);
        QTest::mousePress(window->navigatorButton(1), Qt::LeftButton);
        QCOMPARE(window->currentPageIndex(), upgradePageIndex);
        window->close();
        shell.stop();
    }

    void aSecondInstanceIsRefused()
    {
        QTemporaryDir dir;
        const QString lock = dir.filePath(QStringLiteral("lock"));
        InstanceLock first(lock);
        QVERIFY(first.acquire());
        ShellOptions options;
        options.lockPath = lock;
        AppShell shell(options);
        testkit::PromptRecorder prompts;
        QCOMPARE(shell.start(), 1);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Veltro is already running!")});
        QCOMPARE(prompts.requests().at(0).title, QStringLiteral("t6"));
        QVERIFY(shell.mainWindow() == nullptr);
        QVERIFY(!currentDeviceFinder()->isRunning());
        shell.stop();
    }

    void aDisabledVersionOnlyWarns()
    {
        QTemporaryDir dir;
        QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).setValue(QStringLiteral("1.0.4.0"), 1);
        ShellOptions options;
        options.lockPath = dir.filePath(QStringLiteral("lock"));
        AppShell shell(options);
        testkit::PromptRecorder prompts;
        QCOMPARE(shell.start(), 0);
        QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).remove(QStringLiteral("1.0.4.0"));
        QCOMPARE(prompts.texts(),
                 QStringList{"Current version of application has been disabled,Please download the latest version!"});
        QVERIFY(shell.mainWindow() == nullptr);
        QVERIFY(shell.splash() == nullptr);
        QVERIFY(qCmdManager::instance() == nullptr);
        QVERIFY(!currentDeviceFinder()->isRunning());
        shell.stop();
    }

    // The folder an unpacking killed half-way left beside "doc" goes at start-up once this instance holds the lock,
    // not while another instance runs (which may be unpacking into it).
    void anUnfinishedUnpackingGoesOnceTheLockIsHeld_data()
    {
        QTest::addColumn<bool>("anotherInstance");
        QTest::newRow("another instance runs") << true;
        QTest::newRow("alone") << false;
    }
    void anUnfinishedUnpackingGoesOnceTheLockIsHeld()
    {
        QFETCH(bool, anotherInstance);
        QTemporaryDir dir;
        const QString lock = dir.filePath(QStringLiteral("lock"));
        InstanceLock other(lock);
        QVERIFY(!anotherInstance || other.acquire());
        const QString stage = QDir(appdirs::writableFolder()).filePath(QStringLiteral(".doc-unpacking-Shell0"));
        QVERIFY(QDir().mkpath(stage + QStringLiteral("/doc/en_US")));
        const auto removeStage = qScopeGuard([&stage] { QDir(stage).removeRecursively(); });
        // A disabled version ends the start-up early, with no window and no link.
        QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).setValue(QStringLiteral("1.0.4.0"), 1);
        ShellOptions options;
        options.lockPath = lock;
        AppShell shell(options);
        testkit::PromptRecorder prompts;
        const int code = shell.start();
        QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).remove(QStringLiteral("1.0.4.0"));
        shell.stop();
        QCOMPARE(code, anotherInstance ? 1 : 0);
        QCOMPARE(QFileInfo::exists(stage), anotherInstance);
    }
};

QTEST_MAIN(TestShellSim)
#include "test_shell_sim.moc"
