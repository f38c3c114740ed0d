// The value cache: pending request frames, stored values and module records.
#include "link/frame_codec.h"
#include "params/command_table.h"
#include "params/value_cache.h"
#include "tests/kit/fake_link_state.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"

#include <QTest>

#include <functional>
#include <thread>

using opu::GlobalDataCache;
using testkit::StdoutCapture;

namespace {

// Sequence numbers for the frames the cache rebuilds: 100, 101, ...
std::uint16_t s_nextRebuilt = 100;

// Queues a frame with this command and sequence number. A write (0xA204) carries a one-byte record per index, the
// value being the low byte of the index plus one; a read carries the indexes alone.
bool queue(std::uint16_t command, std::uint16_t seq, std::vector<std::uint16_t> indexes = {})
{
    std::vector<std::uint8_t> payload;
    std::vector<opu::WriteRecord> records;
    for (std::uint16_t index : indexes) {
        testkit::appendLe16(payload, index);
        if (command == 0xA204) {
            payload.push_back(static_cast<std::uint8_t>(index + 1));
            records.push_back({index, 1});
        }
    }
    const std::vector<std::uint8_t> body = testkit::bodyBytes(command, seq, payload);
    if (command != 0xA204)
        return GlobalDataCache::instance()->addCommand(body.data());
    return GlobalDataCache::instance()->addWriteCommand(body.data(), std::move(records),
                                                        [] { return s_nextRebuilt++; });
}

// A pending frame as sequence number and payload; frame and record bookkeeping must agree.
struct Pending
{
    int sequence = 0;
    std::vector<std::uint8_t> payload;
    bool operator==(const Pending&) const = default;
};

std::vector<Pending> pendingFrames()
{
    GlobalDataCache* cache = GlobalDataCache::instance();
    CriticalSectionLocker lock(cache->pendingLock());
    std::vector<Pending> out;
    for (const auto& command : cache->pendingLocked()) {
        const std::uint8_t* body = command.frame.data() + frame::kSyncSize;
        const int length = bodyLength(body);
        if (length + frame::kSyncSize != int(command.frame.size()) || bodySequence(body) != command.sequence)
            return {}; // a rebuilt frame that does not hold together
        out.push_back({command.sequence,
                       std::vector<std::uint8_t>(body + frame::kPayloadOffset, body + length - frame::kTrailerSize)});
    }
    return out;
}

// The payload that queue() gives a write of these indexes.
std::vector<std::uint8_t> writePayload(std::initializer_list<std::uint16_t> indexes)
{
    std::vector<std::uint8_t> payload;
    for (std::uint16_t index : indexes) {
        testkit::appendLe16(payload, index);
        payload.push_back(static_cast<std::uint8_t>(index + 1));
    }
    return payload;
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

Q_DECLARE_METATYPE(std::function<void()>)
Q_DECLARE_METATYPE(std::vector<std::uint16_t>)
Q_DECLARE_METATYPE(std::vector<Pending>)

class TestValueCache : public QObject
{
    Q_OBJECT

private:
    opu::QCommandTable m_table;
    testkit::FakeLinkState m_link;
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

    // A newer write takes its indexes out of the older pending writes not sent yet: an older value never follows it
    // on the wire. An older frame left without records goes; one that keeps some is rebuilt with a fresh sequence
    // number, so a late reply to the old number acknowledges nothing. Reads and resets are no writes.
    void newerWriteSupersedesOlder_data()
    {
        using Frames = std::vector<Pending>;
        QTest::addColumn<std::function<void()>>("older");
        QTest::addColumn<std::vector<std::uint16_t>>("newer");
        QTest::addColumn<Frames>("expected"); // the newer write (sequence 9) is always last

        QTest::newRow("all indexes again, in another order") << std::function<void()>([] {
            queue(0xA204, 1, {53, 54, 55});
        }) << std::vector<std::uint16_t>{55, 54, 53} << Frames{{9, writePayload({55, 54, 53})}};
        QTest::newRow("push channel off after on: the tail keeps its slots only")
            << std::function<void()>([] {
                   queue(0xA204, 1, {5, 6, 7});
                   queue(0xA204, 2, {8, 53, 54, 55});
               })
            << std::vector<std::uint16_t>{53, 54, 55}
            << Frames{{1, writePayload({5, 6, 7})}, {100, writePayload({8})}, {9, writePayload({53, 54, 55})}};
        QTest::newRow("one index out of a batch, order kept")
            << std::function<void()>([] {
                   queue(0xA204, 1, {30, 31, 32});
                   queue(0xA204, 2, {60});
               })
            << std::vector<std::uint16_t>{31}
            << Frames{{100, writePayload({30, 32})}, {2, writePayload({60})}, {9, writePayload({31})}};
        QTest::newRow("several older frames, each by its own measure")
            << std::function<void()>([] {
                   queue(0xA204, 1, {53, 54});
                   queue(0xA204, 2, {60});
                   queue(0xA204, 3, {53, 70});
                   queue(0xA204, 4, {61, 61});
               })
            << std::vector<std::uint16_t>{53, 60, 70}
            << Frames{{100, writePayload({54})}, {4, writePayload({61, 61})}, {9, writePayload({53, 60, 70})}};
        QTest::newRow("reads and resets of the same indexes stay")
            << std::function<void()>([] {
                   queue(0xA202, 1, {53, 54});
                   queue(0xA206, 2, {53});
               })
            << std::vector<std::uint16_t>{53, 54}
            << Frames{{1, {53, 0, 54, 0}}, {2, {53, 0}}, {9, writePayload({53, 54})}};
        QTest::newRow("an older frame already sent stays whole: rebuilt it would be applied again")
            << std::function<void()>([] {
                   queue(0xA204, 1, {30, 31, 32});
                   CriticalSectionLocker lock(GlobalDataCache::instance()->pendingLock());
                   GlobalDataCache::instance()->pendingLocked().front().sendCount = 1;
               })
            << std::vector<std::uint16_t>{31} << Frames{{1, writePayload({30, 31, 32})}, {9, writePayload({31})}};
        QTest::newRow("a write without records supersedes nothing")
            << std::function<void()>([] { queue(0xA204, 1, {53}); }) << std::vector<std::uint16_t>{}
            << Frames{{1, writePayload({53})}, {9, {}}};
    }
    void newerWriteSupersedesOlder()
    {
        QFETCH(std::function<void()>, older);
        QFETCH(std::vector<std::uint16_t>, newer);
        QFETCH(std::vector<Pending>, expected);
        s_nextRebuilt = 100;
        older();
        QVERIFY(queue(0xA204, 9, newer));
        QCOMPARE(pendingFrames(), expected);
        QCOMPARE(m_cache->pendingCount(), int(expected.size()));
        if (expected.size() > 1 && expected[0].sequence == 100)
            QVERIFY(!m_cache->removeCommand(1)); // the old number no longer acknowledges the rebuilt frame
    }

    // Records that do not describe the frame's payload are a builder's mistake: the frame goes out as built, says so,
    // and takes nothing out of older frames.
    void mismatchedRecordsSupersedeNothing()
    {
        queue(0xA204, 1, {53, 54});
        const std::vector<std::uint8_t> body = testkit::bodyBytes(0xA204, 2, writePayload({53}));
        StdoutCapture capture;
        QVERIFY(m_cache->addWriteCommand(body.data(), {{53, 2}}, [] { return std::uint16_t(100); }));
        QCOMPARE(capture.finish(), QStringLiteral("write records do not match the frame, seq = 2 \n"));
        QCOMPARE(pendingSequences(), (std::vector<int>{1, 2}));
    }

    // Values stored since the link came up are told apart from those of an earlier connection.
    void arrivalsSinceConnection()
    {
        const std::uint8_t one = 1;
        m_cache->setValue("g_config.receiver.type_0", &one);
        m_cache->setValue("g_config.engine.idle_level_0", &one);
        QVERIFY(m_cache->hasFreshValue("g_config.receiver.type_0"));
        m_cache->markLinkOpened();
        QVERIFY(!m_cache->hasFreshValue("g_config.receiver.type_0"));
        QCOMPARE(m_cache->value("g_config.receiver.type_0").toInt64(), 1); // still readable
        m_cache->setValue("g_config.receiver.type_0", &one);
        QVERIFY(m_cache->hasFreshValue("g_config.receiver.type_0"));
        QVERIFY(!m_cache->hasFreshValue("g_config.engine.idle_level_0"));
        QVERIFY(!m_cache->hasFreshValue("never_arrived_0"));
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

    // A slot is its name's for good: a reader that took it before the first value sees every later one, and the name
    // and the slot agree on value and freshness; names never share a slot.
    void slotsFollowTheirNames()
    {
        const std::string name = "slot_test.first_0";
        const int early = m_cache->slotOf(name);
        QCOMPARE(m_cache->slotOf(name), early);
        const int other = m_cache->slotOf("slot_test.second_0");
        QVERIFY(other != early);
        QVERIFY(!m_cache->storedValue(early));
        QVERIFY(!m_cache->hasValue(name)); // a slot alone holds no value
        QVERIFY(!m_cache->values().count(name));

        const std::uint8_t three = 3;
        m_cache->setValue(name, int8u, 1, &three);
        QCOMPARE(m_cache->storedValue(early)->toInt64(), 3);
        QVERIFY(m_cache->hasFreshValue(early));
        const std::uint8_t four = 4;
        m_cache->setValue(early, int8u, 1, &four);
        QCOMPARE(m_cache->value(name).toInt64(), 4);
        QCOMPARE(m_cache->values().at(name).toInt64(), 4);
        QVERIFY(!m_cache->storedValue(other)); // the other name's slot stays empty
        m_cache->markLinkOpened();
        QVERIFY(!m_cache->hasFreshValue(early));
        QVERIFY(!m_cache->hasFreshValue(name));

        for (const int bad : {-1, 1 << 30}) {
            QVERIFY(!m_cache->storedValue(bad));
            QVERIFY(!m_cache->hasFreshValue(bad));
            m_cache->setValue(bad, int8u, 1, &four); // ignored
        }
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
