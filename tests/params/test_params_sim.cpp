// The parameter service against the simulated controller, over the real serial link on a pseudo-terminal.
#include "core/protocol/table_text.h"
#include "link/connector.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/connector_link_state.h"
#include "params/value_cache.h"
#include "sim/simulator.h"
#include "tests/kit/sim_session.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

using opu::GlobalDataCache;
using opu::QCommandTable;

using testkit::Announcements;
using testkit::SimSession;

namespace {
// One wait bound shared with the session's own waits, so a slow simulator fails every slot alike.
constexpr int kTimeoutMs = SimSession::kWaitMs;

// Returns an empty array when the file cannot be opened.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestParamsSim : public QObject
{
    Q_OBJECT

private slots:
    void readWriteReset()
    {
        // start() returns an empty string on success and the error text otherwise, so comparing
        // with QString() prints the reason on failure.
        SimSession s({.pilot = false});
        QCOMPARE(s.start(), QString());
        Announcements news(s.manager());
        GlobalDataCache* cache = GlobalDataCache::instance();

        // All 345 parameters, in 35 frames.
        s.manager()->readAllCmd();
        // news.seen collects the distinct indices the manager announced; QTRY polls until all 345
        // have arrived or the bound expires.
        QTRY_COMPARE_WITH_TIMEOUT(int(news.seen.size()), 345, kTimeoutMs);
        for (const auto& name : {"g_config.system_command.reverse_input_0", "g_config.receiver.type_0",
                                 "g_config.compass.scale_x_0", "g_config.voltage.level_1_protect_0"})
            QCOMPARE(cache->value(name).toDouble(), s.value(name));
        // The row is type 2 with default 4294967286, so the cached value reads back unsigned
        // rather than as a small negative number.
        QCOMPARE(cache->value("g_config.system_command.reverse_input_0").toInt64(), 4294967286);
        QCOMPARE(cache->value("global.status").raw.size(), std::size_t(8));

        // A write comes back as the controller kept it.
        const std::uint16_t type = s.table().indexOf("g_config.receiver.type_0");
        // writeCmd takes the value by address; a single byte is passed here.
        const std::uint8_t five = 5;
        s.manager()->writeCmd("g_config.receiver.type_0", &five);
        QTRY_COMPARE_WITH_TIMEOUT(cache->value("g_config.receiver.type_0").toInt64(), 5, kTimeoutMs);
        QCOMPARE(s.value("g_config.receiver.type_0"), 5.0);
        const std::int16_t gains[2] = {250, -3};
        // Both writes go out together; atti_i gets -3, which the controller refuses to keep.
        s.manager()->writeCmds({WriteItem::of(s.table().indexOf("g_config.control.atti_p_0"), gains[0]),
                                WriteItem::of(s.table().indexOf("g_config.control.atti_i_0"), gains[1])});
        QTRY_COMPARE_WITH_TIMEOUT(cache->value("g_config.control.atti_p_0").toInt64(), 250, kTimeoutMs);
        // Waiting for atti_i to be the last announcement ensures its answer has arrived before its
        // cached value is checked.
        QTRY_COMPARE_WITH_TIMEOUT(int(news.last), int(s.table().indexOf("g_config.control.atti_i_0")), kTimeoutMs);
        QCOMPARE(cache->value("g_config.control.atti_i_0").toInt64(), 0); // below the range: the controller kept 0

        // Reset one, then all: the table's defaults come back.
        s.manager()->resetCmd(type);
        // 3 is the row's stated default ("1 5 3").
        QTRY_COMPARE_WITH_TIMEOUT(cache->value("g_config.receiver.type_0").toInt64(), 3, kTimeoutMs);
        s.manager()->writeCmd("g_config.receiver.type_0", &five);
        QTRY_COMPARE_WITH_TIMEOUT(s.value("g_config.receiver.type_0"), 5.0, kTimeoutMs);
        s.manager()->resetAllCmd();
        QTRY_COMPARE_WITH_TIMEOUT(s.value("g_config.receiver.type_0"), 3.0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(s.value("g_config.control.atti_p_0"), 100.0, kTimeoutMs);
        // No requests left pending means every frame sent above was answered.
        QTRY_COMPARE_WITH_TIMEOUT(GlobalDataCache::instance()->pendingCount(), 0, kTimeoutMs);
    }

    void pushChannels()
    {
        SimSession s({.pilot = false});
        QCOMPARE(s.start(), QString());
        Announcements news(s.manager());
        std::vector<unsigned short> raw;
        char name[32];
        // %2d pads with a space, matching table names such as "g_raw.input.channel[ 0]_0".
        for (int i = 0; i < 16; ++i) {
            std::snprintf(name, sizeof name, "g_raw.input.channel[%2d]_0", i);
            raw.push_back(s.table().indexOf(name));
        }
        // Streams the 16 channels at frequency 12 on push channel 0, whose frequency row is
        // fix_send[0].send_frequency_0.
        s.manager()->setFixSend(raw, true, 12, 0);
        QTRY_COMPARE_WITH_TIMEOUT(s.value("fix_send[0].send_frequency_0"), 12.0, kTimeoutMs);
        // Waits for the last channel to appear and for more than 48 announcements, more than three
        // per channel on average.
        QTRY_VERIFY_WITH_TIMEOUT(news.seen.count(raw.back()) && news.count > 16 * 3, kTimeoutMs);
        QCOMPARE(GlobalDataCache::instance()->pendingCount(), 0);

        // Off: the stream stops.
        s.manager()->setFixSend(raw, false, 12, 0);
        QTRY_COMPARE_WITH_TIMEOUT(s.value("fix_send[0].send_frequency_0"), 0.0, kTimeoutMs);
        // Pushes already under way arrive before the answer to a read sent now.
        const std::uint16_t probe = s.table().indexOf("g_config.receiver.type_0");
        // Erasing the probe first means only the answer to this read can mark it seen.
        news.seen.erase(probe);
        s.manager()->readCmd(probe);
        QTRY_VERIFY_WITH_TIMEOUT(news.seen.count(probe), kTimeoutMs);
        // Once the read is answered, the count must hold steady for 400 ms.
        const int settled = news.count;
        QTest::qWait(400); // and then no more
        QCOMPARE(news.count, settled);

        // The status push streams the flight mode, the motor state and the status word on channel 3.
        news.seen.clear();
        s.manager()->setStatusPush(true);
        // Index 1 is global.status, the status word.
        QTRY_VERIFY_WITH_TIMEOUT(
            news.seen.count(1) && news.seen.count(s.table().indexOf("g_real.status.motor_status_0")), kTimeoutMs);
        s.manager()->stopAllFixSend();
        QTRY_COMPARE_WITH_TIMEOUT(s.value("fix_send[3].send_frequency_0"), 0.0, kTimeoutMs);
    }

    // The table read from the controller entry by entry is the shipped table.
    void tableQuery()
    {
        SimSession s({.pilot = false});
        QCOMPARE(s.start(), QString());
        QList<int> finished; // emitted on the listener thread, received here queued
        connect(&s.table(), &QCommandTable::queryAllCommandFinished, this, [&finished](int n) { finished << n; });
        s.table().queryAllCommand();
        // A long bound, since the whole table is queried one entry at a time.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.at(0), 345);
        QTemporaryDir dir;
        QVERIFY(s.table().dumpConfig(dir.filePath(QStringLiteral("queried.txt"))));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("queried.txt"))), readAll(SimSession::shippedTable()));
    }

    // Fourteen requests given up in a row reopen the port once; the traffic then flows again.
    void reconnectAfterFourteenDrops()
    {
        SimSession s({.pilot = false});
        QCOMPARE(s.start(), QString());
        QSignalSpy errors(s.manager(), &qCmdManager::writeCmdError);
        const int opened = s.opened();
        // rfind(..., 0) == 0 tests that the simulator's reply starts with "ok".
        QCOMPARE(s.simulator().command("fault read silent=on").rfind("ok", 0), std::size_t(0));
        std::vector<unsigned short> indexes;
        // 140 indices from 100 to 239, at ten per read frame, make 14 frames.
        for (unsigned short i = 100; i < 240; ++i)
            indexes.push_back(i); // 14 read frames
        s.manager()->readCmds(indexes);
        // One writeCmdError per frame given up.
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 14, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(s.opened(), opened + 1, kTimeoutMs);
        QTest::qWait(300); // no second reopen
        QCOMPARE(s.opened(), opened + 1);

        s.simulator().command("fault read off");
        Announcements news(s.manager());
        // With the fault off, a single read must be answered and raise no new error.
        s.manager()->readCmd(100);
        QTRY_VERIFY_WITH_TIMEOUT(news.seen.count(100), kTimeoutMs);
        QCOMPARE(errors.size(), 14);
    }
};

QTEST_MAIN(TestParamsSim)
#include "test_params_sim.moc"
