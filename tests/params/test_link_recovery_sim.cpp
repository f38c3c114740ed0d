// The simulated controller's port stops taking bytes for 3 s while the program is connected: the link must say it is
// down while it cannot send, come back by itself, and deliver the next write. The program's side is wired as start-up
// wires it; the heartbeat is the main window's (the watchdog values every 500 ms while connected).
#include "link/connector.h"
#include "link/simple_dev_io.h"
#include "params/command_manager.h"
#include "params/write_item.h"
#include "tests/kit/sim_session.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using testkit::Announcements;
using testkit::SimSession;

namespace {
constexpr int kTimeoutMs = SimSession::kWaitMs;
} // namespace

class TestLinkRecoverySim : public QObject
{
    Q_OBJECT

private slots:
    void stalledPortRecoversByItself_data()
    {
        QTest::addColumn<bool>("pushes");
        QTest::newRow("pushes running") << true;
        QTest::newRow("only the heartbeat") << false;
    }
    void stalledPortRecoversByItself()
    {
        QFETCH(bool, pushes);
        constexpr int kStallMs = 3000;
        constexpr int kSampleMs = 20;
        SimSession s({.pilot = false});
        QCOMPARE(s.start(), QString());
        Announcements news(s.manager());
        if (pushes) {
            s.manager()->setStatusPush(true);
            const int motor = s.table().indexOf("g_real.status.motor_status_0");
            QTRY_VERIFY_WITH_TIMEOUT(news.seen.count(motor), kTimeoutMs);
        }
        QObject window; // receives as the main window does: queued, on this thread
        QList<bool> shown;
        connect(s.connector(), &qConnector::connectionChanged, &window, [&shown](bool up) { shown << up; });
        const std::vector<WriteItem> watchdog{
            WriteItem::of(s.table().indexOf("config_parameter.veltro_timeout_0"), std::uint16_t(100)),
            WriteItem::of(s.table().indexOf("config_parameter.motor_stop_lock_0"), std::uint16_t(100))};
        QTimer heartbeat;
        int beats = 0;
        connect(&heartbeat, &QTimer::timeout, &window, [&] {
            if (s.connector()->isConnected()) {
                s.manager()->writeCmds(watchdog);
                ++beats;
            }
        });
        heartbeat.start(500);
        // A first beat answered before the stall.
        QTRY_VERIFY_WITH_TIMEOUT(beats > 0, kTimeoutMs);
        QVERIFY(s.waitIdle());
        const int opened = s.opened();

        QCOMPARE(s.simulator().command("stall " + std::to_string(kStallMs)).rfind("ok", 0), std::size_t(0));
        // During the stall the connector's state (what the status bar shows) against what the link can do.
        QElapsedTimer clock;
        clock.start();
        int shownLiveWhileBrokenMs = 0;
        bool shownDown = false;
        while (clock.elapsed() < kStallMs) {
            QTest::qWait(kSampleMs); // samples the whole stall
            const bool live = s.connector()->isConnected();
            shownDown = shownDown || !live;
            if (live && (!s.link().isOpen() || s.link().isBroken()))
                shownLiveWhileBrokenMs += kSampleMs;
        }
        QVERIFY(shownDown);
        QVERIFY(shown.contains(false));
        QVERIFY2(shownLiveWhileBrokenMs <= 200, qPrintable(QString::number(shownLiveWhileBrokenMs)));

        // The link reopened by itself and is up again; the next write lands.
        QTRY_VERIFY_WITH_TIMEOUT(s.connector()->isConnected() && s.link().isOpen() && !s.link().isBroken(), kTimeoutMs);
        QVERIFY(s.opened() > opened);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() && shown.last(), kTimeoutMs);
        const std::uint8_t five = 5;
        s.manager()->writeCmd("g_config.receiver.type_0", &five);
        QTRY_COMPARE_WITH_TIMEOUT(s.value("g_config.receiver.type_0"), 5.0, kTimeoutMs);
        heartbeat.stop();
    }
};

QTEST_MAIN(TestLinkRecoverySim)
#include "test_link_recovery_sim.moc"
