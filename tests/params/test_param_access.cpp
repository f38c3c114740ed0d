// The typed parameter access: writes encoded from a number at the table's width and type, the range it refuses, the
// inert handle of a name the table lacks, reads, resets and push channels by handle, and values as numbers.
#include "link/frame_codec.h"
#include "params/command_manager.h"
#include "params/param_access.h"
#include "params/value_cache.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/world.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

using opu::GlobalDataCache;
using testkit::StdoutCapture;

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

struct Queued
{
    std::uint16_t command = 0;
    std::vector<std::uint8_t> payload; // body bytes 26 .. L-5
};

// The frames waiting in the value cache, oldest first; the writer is held, so every request stays there.
std::vector<Queued> takeQueued()
{
    GlobalDataCache* cache = GlobalDataCache::instance();
    std::vector<Queued> out;
    {
        CriticalSectionLocker lock(cache->pendingLock());
        for (const auto& pending : cache->pendingLocked()) {
            const std::uint8_t* body = pending.frame.data() + frame::kSyncSize;
            out.push_back(
                {bodyCommand(body), std::vector<std::uint8_t>(body + frame::kPayloadOffset,
                                                              body + bodyLength(body) - frame::kTrailerSize)});
        }
    }
    cache->clearCommands();
    return out;
}

std::vector<std::uint8_t> le(std::uint64_t bits, int width)
{
    std::vector<std::uint8_t> out;
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return out;
}

std::uint32_t floatBits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

std::uint64_t doubleBits(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// One parameter of every type and width, after the shipped table. The 64-bit types take their range from 32-bit
// fields, as every table row does.
struct FixtureRow
{
    const char* name;
    int type;
    std::uint32_t min;
    std::uint32_t max;
};
const FixtureRow kFixture[] = {
    {"t.u8_0", int8u, 0, 200},
    {"t.u16_0", int16u, 6000, 30000},
    {"t.u32_0", int32u, 0, 0xFFFFFFFF},
    {"t.u64_0", int64u, 0, 0xFFFFFFFF},
    {"t.s8_0", int8s, static_cast<std::uint32_t>(-128), 127},
    {"t.s16_0", int16s, static_cast<std::uint32_t>(-14000), 14000},
    {"t.s32_0", int32s, 0x80000000, 0x7FFFFFFF},
    {"t.s64_0", int64s, static_cast<std::uint32_t>(-5), 5},
    {"t.f32_0", float32, floatBits(-1000.0f), floatBits(1000.0f)},
    {"t.f64_0", float64, floatBits(-3.5f), floatBits(3.5f)},
    {"t.raw_0", rawBytes, 0, 0},
};

} // namespace

class TestParamAccess : public QObject
{
    Q_OBJECT

    testkit::World m_world;

private slots:
    void initTestCase()
    {
        QCOMPARE(m_world.table.count(), 345);
        std::uint16_t index = 345;
        for (const FixtureRow& row : kFixture) {
            const int width = row.type == rawBytes ? 8 : valueTypeWidth(row.type);
            m_world.table.addCommand(row.name, new CommandInfo{index++, std::uint16_t(row.type), std::uint16_t(width),
                                                               AttributeWritable, row.min, row.max, 0});
        }
    }
    void init() { takeQueued(); }

    // The value bytes come from the number at the table's width, never from the caller's memory.
    void writesTheNumberAtTheTablesWidth_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("number");
        QTest::addColumn<std::vector<std::uint8_t>>("bytes");
        QTest::newRow("u8 top") << "t.u8_0" << 200.0 << le(200, 1);
        QTest::newRow("u8 bottom") << "t.u8_0" << 0.0 << le(0, 1);
        QTest::newRow("u16 bottom") << "t.u16_0" << 6000.0 << le(6000, 2);
        QTest::newRow("u16 top") << "t.u16_0" << 30000.0 << le(30000, 2);
        QTest::newRow("u32 top") << "t.u32_0" << 4294967295.0 << le(0xFFFFFFFF, 4);
        QTest::newRow("u64 top") << "t.u64_0" << 4294967295.0 << le(0xFFFFFFFF, 8);
        QTest::newRow("s8 bottom") << "t.s8_0" << -128.0 << le(0x80, 1);
        QTest::newRow("s16 bottom") << "t.s16_0" << -14000.0 << le(0xC950, 2);
        QTest::newRow("s16 top") << "t.s16_0" << 14000.0 << le(14000, 2);
        QTest::newRow("s32 bottom") << "t.s32_0" << -2147483648.0 << le(0x80000000, 4);
        QTest::newRow("s64 bottom") << "t.s64_0" << -5.0 << le(std::uint64_t(-5), 8);
        QTest::newRow("f32 bottom") << "t.f32_0" << -1000.0 << le(floatBits(-1000.0f), 4);
        QTest::newRow("f32 fraction") << "t.f32_0" << 0.1 << le(floatBits(0.1f), 4);
        QTest::newRow("f64 top") << "t.f64_0" << 3.5 << le(doubleBits(3.5), 8);
        QTest::newRow("integers round to the nearest") << "t.s16_0" << -12.6 << le(std::uint16_t(-13), 2);
        QTest::newRow("millivolts of 12.35 V") << "t.u16_0" << 12.35 * 1000 << le(12350, 2);
    }
    void writesTheNumberAtTheTablesWidth()
    {
        QFETCH(QString, name);
        QFETCH(double, number);
        QFETCH(std::vector<std::uint8_t>, bytes);
        const params::Param param(name.toStdString());
        QVERIFY(param.write(number));
        const std::vector<Queued> queued = takeQueued();
        QCOMPARE(queued.size(), std::size_t(1));
        QCOMPARE(queued[0].command, std::uint16_t(0xA204));
        std::vector<std::uint8_t> expected = le(param.index(), 2);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        QCOMPARE(queued[0].payload, expected);
    }

    // Outside the table's range, or the type's, nothing goes out and the log says why, once per refusal.
    void refusesWhatTheTableDoesNotAllow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("number");
        QTest::newRow("u8 above the table") << "t.u8_0" << 201.0;
        QTest::newRow("u16 below the table") << "t.u16_0" << 5999.0;
        QTest::newRow("u32 above the type") << "t.u32_0" << 4294967296.0;
        QTest::newRow("u64 below zero") << "t.u64_0" << -1.0;
        QTest::newRow("s16 below the table") << "t.s16_0" << -14001.0;
        QTest::newRow("rounds out of the range") << "t.s16_0" << 14000.5;
        QTest::newRow("s64 above the table") << "t.s64_0" << 6.0;
        QTest::newRow("f32 just above") << "t.f32_0" << 1000.001;
        QTest::newRow("not a number") << "t.f64_0" << std::nan("");
        QTest::newRow("raw bytes take no number") << "t.raw_0" << 1.0;
    }
    void refusesWhatTheTableDoesNotAllow()
    {
        QFETCH(QString, name);
        QFETCH(double, number);
        const params::Param param(name.toStdString());
        QVERIFY(param.exists());
        StdoutCapture capture;
        QVERIFY(!param.write(number));
        QVERIFY(!params::write({{params::Param("t.u8_0"), 1}, {param, number}})); // a batch is refused whole
        const QString log = capture.finish();
        QVERIFY(takeQueued().empty());
        QCOMPARE(int(log.count(name + QStringLiteral(":"))), 2);
        QVERIFY(log.contains(QStringLiteral("Cmd Mgr")));
    }

    // A name the table lacks is reported once and its handle does nothing: its 0xFFFF never reaches the wire.
    void aMissingNameIsInertAndReportedOnce()
    {
        StdoutCapture capture;
        const params::Param missing("t.missing_0");
        const params::Param again("t.missing_0");
        QVERIFY(!missing.exists());
        QVERIFY(!missing.write(1));
        missing.read();
        params::read({again});
        params::reset({missing, again});
        QVERIFY(!params::write({{missing, 1}}));
        QCOMPARE(int(capture.finish().count(QStringLiteral("\"t.missing_0\""))), 1);
        QVERIFY(takeQueued().empty());

        // Among others, it is left out.
        params::read({params::Param("t.u8_0"), missing, params::Param("t.s8_0")});
        params::setFixSend({params::Param("t.u8_0"), missing}, true, 12, 0);
        const std::vector<Queued> queued = takeQueued();
        QCOMPARE(queued.size(), std::size_t(2));
        QCOMPARE(queued[0].payload, le(345 | (349u << 16), 4));
        // Slot 0 streams t.u8_0 and the channel's size counts one.
        QCOMPARE(queued[1].payload, (std::vector<std::uint8_t>{5, 0, 0x59, 0x01, 53, 0, 12, 54, 0, 0, 55, 0, 1}));
    }

    // An empty reset frame resets every parameter of the controller: an empty list sends nothing.
    void anEmptyResetSendsNothing()
    {
        params::reset({});
        QVERIFY(takeQueued().empty());
        params::reset({params::Param("t.u8_0"), params::Param("t.s16_0")});
        const std::vector<Queued> queued = takeQueued();
        QCOMPARE(queued.size(), std::size_t(1));
        QCOMPARE(queued[0].command, std::uint16_t(0xA206));
        QCOMPARE(queued[0].payload, le(345 | (350u << 16), 4));
    }

    // A read is pending for every parameter it asks for, in whichever of its frames, until it leaves the list; a write
    // of a parameter is no read of it.
    void aReadIsPendingUntilItLeavesTheList()
    {
        const params::Param u8("t.u8_0");
        const params::Param s8("t.s8_0");
        QVERIFY(u8.write(3));
        std::vector<params::Param> eleven;
        for (std::uint16_t index = 0; index < 10; ++index)
            eleven.push_back(params::Param::atIndex(index));
        eleven.push_back(s8);
        params::read(eleven);
        QVERIFY(s8.readPending());
        QVERIFY(eleven.front().readPending());
        QVERIFY(!u8.readPending());
        QVERIFY(!params::Param("t.u16_0").readPending());
        takeQueued();
        QVERIFY(!s8.readPending());
    }

    // No value until the controller sent one; a value from before the link opened again is not fresh.
    void valuesAreNumbersFromTheController()
    {
        const params::Param s16("t.s16_0");
        const params::Param f32("t.f32_0");
        QVERIFY(!s16.value());
        QVERIFY(!s16.hasFreshValue());
        std::vector<std::uint8_t> payload{0};
        testkit::appendLe16(payload, s16.index());
        testkit::appendLe16(payload, std::uint16_t(-1234));
        testkit::appendLe16(payload, f32.index());
        testkit::appendLe32(payload, floatBits(-2.5f));
        m_world.link.injectFrame(0xA209, 0, payload);
        QCOMPARE(s16.value(), std::optional<double>(-1234));
        QCOMPARE(s16.integer(), std::optional<std::int64_t>(-1234));
        QCOMPARE(f32.value(), std::optional<double>(-2.5));
        QVERIFY(!f32.integer());
        QVERIFY(s16.hasFreshValue());
        m_world.link.injectOpened();
        QVERIFY(!s16.hasFreshValue());
        QCOMPARE(s16.value(), std::optional<double>(-1234));
    }

    // Arrivals reach the receivers in the order they came, each until its context goes, also when a receiver deletes
    // another one or adds one while an arrival is delivered (the new one waits for the next arrival).
    void arrivalsReachTheReceiversWhileTheirContextsLive()
    {
        QStringList calls;
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        auto third = std::make_unique<QObject>();
        bool added = false;
        params::onValueArrived(first.get(), [&](int index) {
            calls << QStringLiteral("first %1").arg(index);
            second.reset();
        });
        params::onValueArrived(second.get(), [&](int index) { calls << QStringLiteral("second %1").arg(index); });
        params::onValueArrived(third.get(), [&](int index) {
            calls << QStringLiteral("third %1").arg(index);
            if (!std::exchange(added, true))
                params::onValueArrived(third.get(), [&](int i) { calls << QStringLiteral("late %1").arg(i); });
        });
        emit m_world.manager->updateUI(7);
        emit m_world.manager->updateUI(8);
        third.reset();
        emit m_world.manager->updateUI(9);
        QCOMPARE(calls, (QStringList{"first 7", "third 7", "first 8", "third 8", "late 8", "first 9"}));
    }
};

QTEST_MAIN(TestParamAccess)
#include "test_param_access.moc"
