// The simulated controller's port stops taking bytes for 3 s while the program is connected: the link must say it is
// down while it cannot send, come back by itself, and deliver the next write. The program's side is wired as start-up
// wires it; the heartbeat is the main window's (the watchdog values every 500 ms while connected).
#include "params/write_item.h"
#include "tests/params/sim_session.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace paramsim;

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
        Session s;
        QVERIFY(s.start());
        QTRY_VERIFY_WITH_TIMEOUT(s.connector->isConnected(), kTimeoutMs);
        Announcements news(s.manager);
        if (pushes) {
            s.manager->setStatusPush(true);
            const int motor = s.table.indexOf("g_real.status.motor_status_0");
            QTRY_VERIFY_WITH_TIMEOUT(news.seen.count(motor), kTimeoutMs);
        }
        QObject window; // receives as the main window does: queued, on this thread
        QList<bool> shown;
        connect(s.connector, &qConnector::connectionChanged, &window, [&shown](bool up) { shown << up; });
        const std::vector<WriteItem> watchdog{
            WriteItem::of(s.table.indexOf("config_parameter.veltro_timeout_0"), std::uint16_t(100)),
            WriteItem::of(s.table.indexOf("config_parameter.motor_stop_lock_0"), std::uint16_t(100))};
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, &window, [&] {
            if (s.connector->isConnected())
                s.manager->writeCmds(watchdog);
        });
        heartbeat.start(500);
        QTest::qWait(600);
        const int opened = s.opens.opened;

        QCOMPARE(s.simulator->command("stall " + std::to_string(kStallMs)).rfind("ok", 0), std::size_t(0));
        // During the stall the connector's state (what the status bar shows) against what the link can do.
        QElapsedTimer clock;
        clock.start();
        int shownLiveWhileBrokenMs = 0;
        bool shownDown = false;
        while (clock.elapsed() < kStallMs) {
            QTest::qWait(kSampleMs);
            const bool live = s.connector->isConnected();
            shownDown = shownDown || !live;
            if (live && (!s.link.isOpen() || s.link.isBroken()))
                shownLiveWhileBrokenMs += kSampleMs;
        }
        QVERIFY(shownDown);
        QVERIFY(shown.contains(false));
        QVERIFY2(shownLiveWhileBrokenMs <= 200, qPrintable(QString::number(shownLiveWhileBrokenMs)));

        // The link reopened by itself and is up again; the next write lands.
        QTRY_VERIFY_WITH_TIMEOUT(s.connector->isConnected() && s.link.isOpen() && !s.link.isBroken(), kTimeoutMs);
        QVERIFY(s.opens.opened > opened);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() && shown.last(), kTimeoutMs);
        const std::uint8_t five = 5;
        s.manager->writeCmd("g_config.receiver.type_0", &five);
        QTRY_COMPARE_WITH_TIMEOUT(s.simValue("g_config.receiver.type_0"), 5.0, kTimeoutMs);
        heartbeat.stop();
    }
};

QTEST_MAIN(TestLinkRecoverySim)
#include "test_link_recovery_sim.moc"
