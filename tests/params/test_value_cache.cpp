// The value cache: pending request frames, stored values and module records.
#include "params/command_table.h"
#include "tests/kit/frame_builder.h"
#include "link/frame_codec.h"
#include "tests/params/params_kit.h"
#include "params/value_cache.h"

#include <QTest>

#include <thread>

using opu::GlobalDataCache;
using paramskit::StdoutCapture;

namespace {

// Queues a frame with this command, sequence number and 16-bit payload words.
bool queue(std::uint16_t command, std::uint16_t seq, std::vector<std::uint16_t> writes = {})
{
    std::vector<std::uint8_t> payload;
    for (std::uint16_t index : writes) {
        testkit::appendLe16(payload, index);
        payload.push_back(1);
    }
    const std::vector<std::uint8_t> body = testkit::bodyBytes(command, seq, payload);
    return GlobalDataCache::instance()->addCommand(body.data(), std::move(writes));
}

std::vector<int> pendingSequences()
{
    GlobalDataCache* cache = GlobalDataCache::instance();
    CriticalSectionLocker lock(cache->pendingLock());
    std::vector<int> out;
    for (const auto& command : cache->pendingLocked())
        out.push_back(command.sequence);
    return out;
}

} // namespace

class TestValueCache : public QObject
{
    Q_OBJECT

private:
    opu::QCommandTable m_table;
    paramskit::FakeLinkState m_link;
    GlobalDataCache* m_cache = GlobalDataCache::instance();

private slots:
    void initTestCase() { QCOMPARE(m_table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")), 345); }
    void init()
    {
        m_cache->clearCommands();
        m_link.connected = true;
    }

    void pendingFrameHoldsTheWholeFrame()
    {
        QVERIFY(queue(0xA202, 7));
        CriticalSectionLocker lock(m_cache->pendingLock());
        const opu::PendingCommand& command = m_cache->pendingLocked().front();
        QCOMPARE(command.sequence, 7);
        QCOMPARE(command.sendCount, 0);
        QCOMPARE(command.frame.size(), testkit::frameBytes(0xA202, 7, {}).size());
        QCOMPARE(std::vector<std::uint8_t>(command.frame.begin(), command.frame.begin() + 4),
                 (std::vector<std::uint8_t>{0x55, 0xAA, 0x55, 0xAA}));
        QCOMPARE(int(bodyLength(command.frame.data() + 4)) + 4, int(command.frame.size()));
    }

    void pendingListIsBounded()
    {
        for (int i = 0; i < 256; ++i)
            QVERIFY(queue(0xA202, static_cast<std::uint16_t>(i)));
        QVERIFY(queue(0xA202, 256)); // 256 pending: one more is accepted
        QCOMPARE(m_cache->pendingCount(), 257);
        StdoutCapture capture;
        QVERIFY(!queue(0xA202, 257));
        QCOMPARE(capture.finish(), QStringLiteral("cache is full ,cmd not add\n"));
        QCOMPARE(m_cache->pendingCount(), 257);
    }

    void linkDownDropsSilently()
    {
        m_link.connected = false;
        StdoutCapture capture;
        QVERIFY(!queue(0xA202, 1));
        QCOMPARE(capture.finish(), QString());
        QCOMPARE(m_cache->pendingCount(), 0);
    }

    void removeCommand()
    {
        queue(0xA202, 4);
        queue(0xA202, 5);
        queue(0xA204, 4, {9});
        QVERIFY(!m_cache->removeCommand(99));
        QVERIFY(m_cache->removeCommand(4)); // the older of the two
        QCOMPARE(pendingSequences(), (std::vector<int>{5, 4}));
        CriticalSectionLocker lock(m_cache->pendingLock());
        QCOMPARE(bodyCommand(m_cache->pendingLocked().back().frame.data() + 4), 0xA204);
    }

    // A newer write drops the pending writes whose every index it writes again: an older value never follows it.
    void newerWriteSupersedesOlder()
    {
        queue(0xA204, 1, {53, 54, 55}); // channel on
        queue(0xA202, 2);
        queue(0xA204, 3, {60});
        queue(0xA204, 4, {53, 70});
        queue(0xA204, 5, {55, 54, 53}); // channel off, same indexes in another order
        QCOMPARE(pendingSequences(), (std::vector<int>{2, 3, 4, 5}));
        queue(0xA204, 6, {53, 60, 70});
        QCOMPARE(pendingSequences(), (std::vector<int>{2, 5, 6}));
        queue(0xA204, 7); // a frame without records supersedes nothing
        QCOMPARE(m_cache->pendingCount(), 4);
    }

    void values()
    {
        QCOMPARE(m_cache->value("never_arrived_0").type, 6);
        QCOMPARE(m_cache->value("never_arrived_0").toInt64(), 0);
        QVERIFY(!m_cache->hasValue("never_arrived_0"));

        const std::uint8_t minusOne[8] = {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88};
        m_cache->setValue("g_config.aircraft.custom_mix[0][0]_0", minusOne);
        const DevValue mix = m_cache->value("g_config.aircraft.custom_mix[0][0]_0");
        QVERIFY(m_cache->hasValue("g_config.aircraft.custom_mix[0][0]_0"));
        QCOMPARE(mix.type, 4);
        QCOMPARE(std::vector<std::uint8_t>(mix.bytes, mix.bytes + 8),
                 (std::vector<std::uint8_t>{0xFF, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(mix.toInt64(), -1);

        m_cache->setValue("global.status", minusOne);
        const DevValue status = m_cache->value("global.status");
        QCOMPARE(status.type, 10);
        QCOMPARE(status.raw, std::vector<std::uint8_t>(minusOne, minusOne + 8));
        QCOMPARE(status.toInt64(), 0);

        // A name the table lacks is stored untyped and empty.
        m_cache->setValue("not_in_table_0", minusOne);
        QCOMPARE(m_cache->value("not_in_table_0").type, -1);
        QCOMPARE(m_cache->value("not_in_table_0").bytes[0], 0);

        // A second arrival replaces the first.
        const std::uint16_t volts = 11800;
        m_cache->setValue("g_real.status.main_battery_voltage_0", &volts);
        const std::uint16_t lower = 10900;
        m_cache->setValue("g_real.status.main_battery_voltage_0", &lower);
        QCOMPARE(m_cache->value("g_real.status.main_battery_voltage_0").toInt64(), 10900);
        QVERIFY(m_cache->values().count("g_real.status.main_battery_voltage_0"));
    }

    void moduleRecords()
    {
        QCOMPARE(m_cache->firmwareVersionText(7), QStringLiteral("0.0"));
        QCOMPARE(m_cache->hardwareIdText(7), QString(10, QChar(0)));
        QCOMPARE(m_cache->firmwareVersion(7), 0u);
        std::uint8_t record[32] = {9, 0, 'R', 'X', '-', '0', '0', '1', 0, 0, 0, 0};
        writeLe32(record + 12, 0x01020304);
        writeLe32(record + 16, 0x05060000);
        record[20] = 2;
        m_cache->setDeviceInfo(record);
        QCOMPARE(m_cache->deviceInfo(9).variant(), 2);
        QCOMPARE(m_cache->firmwareVersionText(9), QStringLiteral("1.2"));
        QCOMPARE(m_cache->loaderVersionText(9), QStringLiteral("5.6"));
        QCOMPARE(m_cache->firmwareVersion(9), 0x01020304u);
        QCOMPARE(m_cache->hardwareIdText(9), QString::fromLatin1("RX-001\0\0\0\0", 10));
    }

    // The listener thread stores while the GUI thread reads (copies under the map's lock).
    void readsWhileListenerStores()
    {
        std::atomic<bool> done{false};
        std::thread listener([&] {
            for (std::uint32_t i = 0; i < 20000; ++i) {
                m_cache->setValue("g_config.pantilt.pitch_travel.travel_max_0", &i);
                const std::uint8_t status[8] = {static_cast<std::uint8_t>(i)};
                m_cache->setValue("global.status", status);
            }
            done = true;
        });
        std::int64_t last = 0;
        while (!done) {
            const std::int64_t now = m_cache->value("g_config.pantilt.pitch_travel.travel_max_0").toInt64();
            QVERIFY(now >= last); // values only grow in this run
            last = now;
            QCOMPARE(m_cache->value("global.status").raw.size(), std::size_t(8));
        }
        listener.join();
        QCOMPARE(m_cache->value("g_config.pantilt.pitch_travel.travel_max_0").toInt64(), 19999);
    }
};

QTEST_GUILESS_MAIN(TestValueCache)
#include "test_value_cache.moc"
