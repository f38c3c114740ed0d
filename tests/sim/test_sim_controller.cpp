/*
 * Qt Test cases drive the simulated controller through the Harness from sim_test_support. Each
 * case either sends a framed request and decodes what comes back, or feeds raw frame bytes into
 * `receive` and reads `takeOutput`. The cases check reply lengths and records, value clamping,
 * repeat suppression, frame checking, push channels, fault injection, loader states, the moving
 * live values and the JSON log lines. Time advances only through the harness's manual clock.
 * `frameCrcEnabled` is shared state: `init` turns it back on before every case, and
 * `checksumSwitchOff` turns it off.
 */
#include "link/frame_codec.h"
#include "sim/frame_event.h"
#include "tests/kit/frame_builder.h"
#include "tests/sim/sim_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

using namespace simtest;
using sim::Controller;
namespace cmd = sim::cmd;

// Registers Bytes with Qt's meta-type system so that `QTest::addColumn<Bytes>` and `QFETCH(Bytes,
// ...)` can carry byte vectors as data-driven columns.
Q_DECLARE_METATYPE(simtest::Bytes)

namespace {

// Rows of the fixture table.
constexpr std::uint16_t kTableSize = 0; // int32u, read-only; the controller reports its row count
constexpr std::uint16_t kStatus = 1;    // raw, 8 bytes
// Row indexes of the push slots. Slots 0..3 sit at rows 4..7 and slots 40..42 at rows 8..10, so
// kSlot0 + 1 is slot 1 and kSlot40 + 2 is slot 42.
constexpr std::uint16_t kSlot0 = 4;     // fix_send_index[ 0]_0 .. [ 3]_0 at 4..7, [40]..[42] at 8..10
constexpr std::uint16_t kSlot40 = 8;
constexpr std::uint16_t kMode = 17; // g_real.status.control_real_mode_0
constexpr std::uint16_t kMotor = 18;
constexpr std::uint16_t kBattery = 19;
constexpr std::uint16_t kReverse = 28;        // int32u, default 4294967286
constexpr std::uint16_t kCompassScale = 29;   // float32 0.001 .. 100, default 1
constexpr std::uint16_t kCustomMix = 30;      // int8s -100 .. 100
constexpr std::uint16_t kWatchdog = 31;       // int16u 0 .. 5000, writable
constexpr std::uint16_t kCalibrateScale = 33; // int16u 70 .. 150, default 100, attribute 3
// Number of rows in the fixture table. A table-entry query at this index answers with empty
// records, and the read-only row kTableSize reports this value.
constexpr int kFixtureRows = 35;

// Encodes a row index as the two little-endian bytes used in both payloads and records.
Bytes idx(std::uint16_t index)
{
    return le16(index);
}

// Builds an expected 32-byte module-info record. Id is at byte 0, byte 1 is left zero, and exactly
// 10 hardware characters go to bytes 2..11 with no terminator, so `hardware` must hold at least 10
// characters. Firmware is LE32 at 12, loader is LE32 at 16, variant is at 20, and the rest stays
// zero. A reply carrying it has length 31 + 32 = 63.
Bytes moduleRecord(std::uint8_t id, const char* hardware, std::uint32_t firmware, std::uint32_t loader,
                   std::uint8_t variant)
{
    Bytes r(32, 0);
    r[0] = id;
    std::memcpy(r.data() + 2, hardware, 10);
    writeLe32(r.data() + 12, firmware);
    writeLe32(r.data() + 16, loader);
    r[20] = variant;
    return r;
}

// Builds an expected table-entry record: type, size and attribute as LE16 each, then min, max and
// default as given, then the name and a terminating zero. For the compass row that is 6 + 3*4 = 18
// bytes of header plus 26 name characters and one zero = 27, giving reply length 31 + 18 + 27.
Bytes tableEntry(std::uint16_t type, std::uint16_t size, std::uint16_t attribute, Bytes min, Bytes max, Bytes def,
                 const std::string& name)
{
    Bytes r = cat({le16(type), le16(size), le16(attribute), min, max, def});
    r.insert(r.end(), name.begin(), name.end());
    r.push_back(0);
    return r;
}

// Returns a pointer into `replies`, valid only while that vector lives, or nullptr when no reply
// has the command.
const Reply* firstOf(const std::vector<Reply>& replies, std::uint16_t command)
{
    for (const Reply& r : replies) {
        if (r.command == command)
            return &r;
    }
    return nullptr;
}

int countOf(const std::vector<Reply>& replies, std::uint16_t command)
{
    int n = 0;
    for (const Reply& r : replies)
        n += r.command == command;
    return n;
}

// Reads the raw status row with a fresh sequence number taken from `h.nextSequence`. A good reply
// has 10 record bytes: the 2-byte index, then 8 value bytes assembled little-endian, so byte 2
// gives bits 0..7. Any other reply shape yields a word with every bit set.
std::uint64_t statusWord(Harness& h)
{
    const auto replies = h.request(cmd::kRead, h.nextSequence++, idx(kStatus));
    if (replies.size() != 1 || replies[0].records.size() != 10)
        return ~std::uint64_t(0);
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word |= std::uint64_t(replies[0].records[2 + static_cast<std::size_t>(i)]) << (8 * i);
    return word;
}

bool bit(std::uint64_t word, int n)
{
    return (word >> n) & 1;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name without the suffix.
class TestSimController : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all cases and fixes the random seed, so the fault shares and the moving
    // live values repeat from run to run.
    void initTestCase() { testkit::useBuildSeed(); }
    // Runs before every case; `checksumSwitchOff` clears `frameCrcEnabled`, so without this reset
    // the cases after it would run without checksums.
    void init() { frameCrcEnabled = 1; }

    // `replyLength` is the length field of the single reply. An empty reply measures 31, so
    // `replyLength` - 31 is the record byte count; for example, the row-count read gives 31 + 2 +
    // 4 = 37.
    void answersRequests_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<Bytes>("payload");
        QTest::addColumn<int>("replyLength"); // -1: no reply
        QTest::addColumn<int>("result");
        QTest::addColumn<Bytes>("records");

        QTest::newRow("module info of the main controller") << int(cmd::kModuleInfo) << Bytes{1, 0} << 63 << 0
                                                            << moduleRecord(1, "T6MC000001", 0x01000402, 0x01000003, 0);
        QTest::newRow("module info of the receiver carries its variant")
            << int(cmd::kModuleInfo) << Bytes{9, 0} << 63 << 0
            << moduleRecord(9, "T6RX000001", 0x02000105, 0x01000001, 1);
        // Module 11 is not on the simulated bus, so no reply comes at all, not even an empty one.
        QTest::newRow("module info of a module not on the bus")
            << int(cmd::kModuleInfo) << Bytes{11, 0} << -1 << 0 << Bytes{};
        QTest::newRow("loader state while the firmware runs")
            << int(cmd::kLoaderState) << Bytes{1, 0} << 31 << 0 << Bytes{};
        QTest::newRow("table entry of a float row") << int(cmd::kTableEntry) << idx(kCompassScale) << 31 + 18 + 27 << 0
                                                    << tableEntry(8, 4, 11, floatBytes(0.001f), floatBytes(100.f),
                                                                  floatBytes(1.f), "g_config.compass.scale_x_0");
        QTest::newRow("table entry of the raw status word")
            << int(cmd::kTableEntry) << idx(kStatus) << 31 + 18 + 14 << 0
            << tableEntry(10, 8, 0, le32(0), le32(0), le32(0), "global.status");
        // Index 35 is one past the last row. The reply has length 31 and no records, which marks
        // the end of the table for the walk in `tableQueryWalksTheWholeTable`.
        QTest::newRow("table entry past the last ends the table")
            << int(cmd::kTableEntry) << idx(kFixtureRows) << 31 << 0 << Bytes{};
        // The unknown 0xFFFF is dropped from the answer while the indexes around it are still
        // served. That gives 31 + (2 + 4) for the int32u row + (2 + 2) for the int16u row = 41.
        QTest::newRow("read skips an index the table lacks")
            << int(cmd::kRead) << cat({idx(kReverse), idx(0xFFFF), idx(kCalibrateScale)}) << 31 + 6 + 4 << 0
            << cat({idx(kReverse), le32(4294967286u), idx(kCalibrateScale), le16(100)});
        QTest::newRow("read of the row count")
            << int(cmd::kRead) << idx(kTableSize) << 37 << 0 << cat({idx(kTableSize), le32(kFixtureRows)});
        QTest::newRow("write inside the range")
            << int(cmd::kWrite) << cat({idx(kWatchdog), le16(100)}) << 35 << 0 << cat({idx(kWatchdog), le16(100)});
        // 200 exceeds the row's maximum of 150, so the stored value and the echo become 150.
        QTest::newRow("write above the maximum is clamped")
            << int(cmd::kWrite) << cat({idx(kCalibrateScale), le16(200)}) << 35 << 0
            << cat({idx(kCalibrateScale), le16(150)});
        // The int8s row takes one value byte, so the length is 31 + 2 + 1 = 34.
        QTest::newRow("write below a signed minimum is clamped")
            << int(cmd::kWrite) << cat({idx(kCustomMix), Bytes{0x88}}) << 34 << 0
            << cat({idx(kCustomMix), Bytes{0x9C}}); // -120 -> -100
        QTest::newRow("write of a float beyond its range")
            << int(cmd::kWrite) << cat({idx(kCompassScale), floatBytes(1000.f)}) << 37 << 0
            << cat({idx(kCompassScale), floatBytes(100.f)});
        // A NaN is not stored; the echo carries the unchanged default 1.0.
        QTest::newRow("write of a float that is not a number keeps the value")
            << int(cmd::kWrite) << cat({idx(kCompassScale), floatBytes(std::nanf(""))}) << 37 << 0
            << cat({idx(kCompassScale), floatBytes(1.f)});
        // The row count is read-only, so the write of 7 is ignored and the reply carries the
        // stored 35.
        QTest::newRow("write to a read-only row echoes the stored value")
            << int(cmd::kWrite) << cat({idx(kTableSize), le32(7)}) << 37 << 0
            << cat({idx(kTableSize), le32(kFixtureRows)});
        // Parsing stops at the unknown 0x0FFF. The watchdog record before it is applied and
        // echoed, but the calibrate-scale record after it is neither applied nor echoed.
        QTest::newRow("an index the table lacks ends the write")
            << int(cmd::kWrite) << cat({idx(kWatchdog), le16(5), idx(0x0FFF), le16(1), idx(kCalibrateScale), le16(90)})
            << 35 << 0 << cat({idx(kWatchdog), le16(5)});
        // kReverse needs 4 value bytes but only 2 remain, so that record and everything after it
        // are dropped.
        QTest::newRow("a value cut short ends the write")
            << int(cmd::kWrite) << cat({idx(kWatchdog), le16(5), idx(kReverse), Bytes{1, 2}}) << 35 << 0
            << cat({idx(kWatchdog), le16(5)});
        QTest::newRow("reset one row answers its default")
            << int(cmd::kReset) << idx(kCalibrateScale) << 35 << 0 << cat({idx(kCalibrateScale), le16(100)});
        QTest::newRow("reset of an unknown index") << int(cmd::kReset) << idx(0xFFFF) << 31 << 0 << Bytes{};
        // An empty reset is still answered with no records;
        // `writesAreKeptAndResetRestoresWritableRows` shows that it resets every writable row.
        QTest::newRow("empty reset") << int(cmd::kReset) << Bytes{} << 31 << 0 << Bytes{};
        QTest::newRow("an id nobody handles") << 0x1234 << Bytes{1, 2} << -1 << 0 << Bytes{};
        // kRead + 1 is the id of a read reply. The controller does not answer it when it arrives
        // as a request.
        QTest::newRow("a reply id sent to the controller")
            << int(cmd::kRead + 1) << idx(kTableSize) << -1 << 0 << Bytes{};
    }

    // Every request goes out with sequence 0x1234. A reply must echo that sequence and carry the
    // request's command + 1.
    void answersRequests()
    {
        QFETCH(int, command);
        QFETCH(Bytes, payload);
        QFETCH(int, replyLength);
        QFETCH(int, result);
        QFETCH(Bytes, records);

        Harness h;
        const auto replies = h.request(static_cast<std::uint16_t>(command), 0x1234, payload);
        if (replyLength < 0) {
            QVERIFY(replies.empty());
            return;
        }
        QCOMPARE(replies.size(), std::size_t(1));
        const Reply& r = replies.front();
        QCOMPARE(int(r.command), command + 1);
        QCOMPARE(int(r.sequence), 0x1234);
        QCOMPARE(int(r.length), replyLength);
        QCOMPARE(int(r.result), result);
        QCOMPARE(r.records, records);
    }

    // Written values persist across requests until a reset.
    void writesAreKeptAndResetRestoresWritableRows()
    {
        Harness h;
        h.request(cmd::kWrite, 1, cat({idx(kCalibrateScale), le16(120), idx(kWatchdog), le16(100)}));
        auto replies = h.request(cmd::kRead, 2, cat({idx(kCalibrateScale), idx(kWatchdog)}));
        QCOMPARE(replies.at(0).records, cat({idx(kCalibrateScale), le16(120), idx(kWatchdog), le16(100)}));

        // An empty reset takes every writable row back to its default; what the controller measures stays.
        replies = h.request(cmd::kReset, 3, {});
        // The empty reset answers with no records (length 31).
        QCOMPARE(int(replies.at(0).length), 31);
        replies = h.request(cmd::kRead, 4, cat({idx(kCalibrateScale), idx(kWatchdog), idx(kTableSize)}));
        // The watchdog returns to its default 0 and calibrate scale to 100, while the read-only
        // row count still reads 35.
        QCOMPARE(replies.at(0).records,
                 cat({idx(kCalibrateScale), le16(100), idx(kWatchdog), le16(0), idx(kTableSize), le32(kFixtureRows)}));
    }

    void repeatedRequestsAreAnsweredButNotAppliedAgain()
    {
        Harness h;
        // The program sends every pending frame again until it is answered: an old write that arrives again after
        // a newer one must not bring the old value back.
        const Bytes first = testkit::frameBytes(cmd::kWrite, 5, cat({idx(kCalibrateScale), le16(80)}));
        const Bytes second = testkit::frameBytes(cmd::kWrite, 6, cat({idx(kCalibrateScale), le16(90)}));
        h.exchange(first);
        h.exchange(second);
        // Frame 5 arrives again after frame 6. It is answered with sequence 5, but the record
        // shows the current value 90, not the 80 it carries.
        auto replies = h.exchange(first);
        QCOMPARE(replies.size(), std::size_t(1));
        QCOMPARE(int(replies[0].sequence), 5);
        QCOMPARE(replies[0].records, cat({idx(kCalibrateScale), le16(90)}));
        QCOMPARE(h.value("g_config.voltage.calibrate_scale_0"), 90.0);
        // The record of applied writes holds each request once, as sent; the repeat only counts as answered.
        const auto& applied = h.controller.appliedWrites();
        // Only the two distinct requests are recorded. The record holds each request's payload as
        // sent, here index kCalibrateScale with value 80.
        QCOMPARE(applied.size(), std::size_t(2));
        QCOMPARE(int(applied[0].sequence), 5);
        QCOMPARE(applied[0].records.size(), std::size_t(1));
        QCOMPARE(int(applied[0].records[0].first), int(kCalibrateScale));
        QCOMPARE(applied[0].records[0].second, le16(80));
        QCOMPARE(int(applied[1].sequence), 6);
        QCOMPARE(h.controller.repeatsAnswered(), 1);

        // The same sequence number with another payload is a new request (the counter wrapped or restarted).
        replies = h.request(cmd::kWrite, 5, cat({idx(kCalibrateScale), le16(85)}));
        QCOMPARE(replies.at(0).records, cat({idx(kCalibrateScale), le16(85)}));

        // A repeated reset does not wipe a write made after it.
        const Bytes reset = testkit::frameBytes(cmd::kReset, 7, {});
        h.exchange(reset);
        h.request(cmd::kWrite, 8, cat({idx(kCalibrateScale), le16(140)}));
        QCOMPARE(h.exchange(reset).size(), std::size_t(1));
        QCOMPARE(h.value("g_config.voltage.calibrate_scale_0"), 140.0);

        // Reads are simply answered again.
        const Bytes read = testkit::frameBytes(cmd::kRead, 9, idx(kCalibrateScale));
        QCOMPARE(h.exchange(read).size(), std::size_t(1));
        QCOMPARE(h.exchange(read).size(), std::size_t(1));

        // A new session (the program reopened the port) starts with a clean memory.
        h.controller.resetSession();
        h.exchange(first);
        QCOMPARE(h.value("g_config.voltage.calibrate_scale_0"), 80.0);

        // The memory fades: a frame seen long ago counts as new.
        h.exchange(second);
        // Frame 6 sets 90 first. Moving the clock one millisecond past `kRepeatMemoryMs` makes
        // frame 5 new again, so 80 returns.
        h.clock.advance(Controller::kRepeatMemoryMs + 1);
        h.exchange(first);
        QCOMPARE(h.value("g_config.voltage.calibrate_scale_0"), 80.0);
    }

    // Checks stream framing: several frames in one read, checksum rejection, frames split across
    // reads, leading noise and impossible lengths, together with the exact bytes of a reply.
    void framesAreCheckedAndRepliesAreClean()
    {
        Harness h;
        const Bytes a = testkit::frameBytes(cmd::kRead, 1, idx(kCalibrateScale));
        const Bytes b = testkit::frameBytes(cmd::kRead, 2, idx(kWatchdog));

        // Two requests in one read: two replies back to back, in order, nothing between them.
        h.controller.receive(cat({a, b}));
        const Bytes out = h.controller.takeOutput();
        const auto replies = decodeAll(out);
        QCOMPARE(replies.size(), std::size_t(2));
        QCOMPARE(int(replies[0].sequence), 1);
        QCOMPARE(int(replies[1].sequence), 2);
        // Each reply is 4 bytes in front of a body of length 35 (31 + 2-byte index + 2-byte
        // value), and the two replies sit back to back.
        QCOMPARE(out.size(), std::size_t(2 * (4 + 35)));

        // The reply's header and checksum, byte for byte.
        const std::uint8_t* body = out.data() + 4;
        QCOMPARE(int(body[2]), 1);
        QCOMPARE(int(readLe16(body + 7)), 0x8000);
        QCOMPARE(int(body[9]), 0);
        QVERIFY(std::all_of(body + 10, body + 26, [](std::uint8_t x) { return x == 0; }));
        QCOMPARE(readLe16(body + 33), crc16(body, 31, 0x3692));

        // A request with a bad checksum is not answered; a request split over two reads is.
        Bytes bad = a;
        // Flipping a bit of the final byte corrupts the frame's checksum.
        bad.back() ^= 0x01;
        QVERIFY(h.exchange(bad).empty());
        // The first 20 bytes of b bring no reply; the controller keeps them until the remaining
        // bytes complete the frame.
        QVERIFY(h.exchange(Bytes(b.begin(), b.begin() + 20)).empty());
        QCOMPARE(h.exchange(Bytes(b.begin() + 20, b.end())).size(), std::size_t(1));
        // Only the corrupted frame counts as bad; the split frame does not.
        QCOMPARE(h.controller.badFrames(), 1);

        // Noise in front of a frame is dropped; the frame behind it is answered. A length no frame has is a bad frame.
        QCOMPARE(h.exchange(cat({Bytes{1, 2, 3}, a})).size(), std::size_t(1));
        QCOMPARE(h.controller.badFrames(), 1);
        Bytes tooShort = a;
        // Writing 3 into the LE16 at offset 4 gives a length no frame can have. That frame is
        // counted as bad, and frame b right behind it is still answered.
        writeLe16(tooShort.data() + 4, 3);
        QCOMPARE(h.exchange(cat({tooShort, b})).size(), std::size_t(1));
        QCOMPARE(h.controller.badFrames(), 2);
    }

    // Checksums are switched off in two places: in the global `frameCrcEnabled` and in the
    // controller's `FrameCrc`.
    void checksumSwitchOff()
    {
        frameCrcEnabled = 0;
        Harness h;
        h.controller.setCrc(FrameCrc{0x3692, false});
        Bytes request = testkit::frameBytes(cmd::kRead, 1, idx(kCalibrateScale));
        request[request.size() - 1] = 0xEE; // any checksum goes
        // The comma operator runs `receive` before `takeOutput` inside one expression.
        const Bytes out = (h.controller.receive(request), h.controller.takeOutput());
        QCOMPARE(decodeAll(out).size(), std::size_t(1));
        // With checksums off, the reply's last two bytes, its checksum field, stay zero.
        QCOMPARE(int(readLe16(out.data() + out.size() - 2)), 0); // none written
    }

    // Queries entries 0, 1, 2, … until one comes back with empty records. Each entry is compared
    // with the same row parsed from the fixture text.
    void tableQueryWalksTheWholeTable()
    {
        Harness h;
        const std::vector<TableRow> rows = parseTableText(fixtureTable());
        int index = 0;
        for (;; ++index) {
            const auto replies = h.request(cmd::kTableEntry, static_cast<std::uint16_t>(index),
                                           le16(static_cast<std::uint16_t>(index)));
            QCOMPARE(replies.size(), std::size_t(1));
            QCOMPARE(int(replies[0].sequence), index);
            const Bytes& r = replies[0].records;
            if (r.empty())
                break;
            QVERIFY(index < int(rows.size()));
            const CommandInfo& info = rows[static_cast<std::size_t>(index)].info;
            // Entry layout: type, size and attribute as LE16 at 0, 2 and 4; min, max and default
            // as 32-bit values at 6, 10 and 14; then the zero-terminated name from offset 18.
            QCOMPARE(int(readLe16(r.data())), int(info.type));
            QCOMPARE(int(readLe16(r.data() + 2)), int(info.size));
            QCOMPARE(int(readLe16(r.data() + 4)), int(info.attribute));
            QCOMPARE(readLe32(r.data() + 6), info.min);
            QCOMPARE(readLe32(r.data() + 10), info.max);
            QCOMPARE(readLe32(r.data() + 14), info.def);
            QCOMPARE(std::string(reinterpret_cast<const char*>(r.data() + 18)),
                     rows[static_cast<std::size_t>(index)].name);
            QCOMPARE(int(r.back()), 0);
        }
        // The walk ends exactly at the row count, so no row is skipped or doubled.
        QCOMPARE(index, kFixtureRows);
    }

    // Rows 11, 12 and 13 set channel 0's frequency, first slot and slot count; rows 14, 15 and 16
    // do the same for channel 3.
    void pushChannelsSendTheirSlotsAtTheirFrequency()
    {
        Harness h;
        // Channel 0: slots 0 and 1 hold the flight mode (1: the resting mode switch stands in the middle) and the
        // motor state, ten times a second.
        h.request(cmd::kWrite, 1,
                  cat({idx(kSlot0), le16(kMode), idx(kSlot0 + 1), le16(kMotor), idx(11), Bytes{10}, idx(12), Bytes{0},
                       idx(13), Bytes{2}}));
        auto pushed = h.advance(1000);
        QCOMPARE(countOf(pushed, cmd::kPushedValues), 10);
        QCOMPARE(int(pushed.front().sequence), int(Controller::kPushSequence));
        // Each pushed record is a 2-byte index plus a 1-byte value, so two records give 31 + 3 +
        // 3.
        QCOMPARE(int(pushed.front().length), 31 + 3 + 3);
        QCOMPARE(pushed.front().records, cat({idx(kMode), Bytes{1}, idx(kMotor), Bytes{0}}));

        // The status push of channel 3 from slot 40 runs beside it; a size past the last slot is cut there.
        h.request(cmd::kWrite, 2,
                  cat({idx(kSlot40), le16(kMode), idx(kSlot40 + 1), le16(kMotor), idx(kSlot40 + 2), le16(kStatus),
                       idx(14), Bytes{5}, idx(15), Bytes{40}, idx(16), Bytes{32}}));
        pushed = h.advance(1000);
        int statusPushes = 0;
        for (const Reply& r : pushed)
            statusPushes += r.records.size() == 3 * 2 + 1 + 1 + 8 && readLe16(r.records.data() + 6) == kStatus;
        QCOMPARE(statusPushes, 5);
        // Over one second, channel 0 at 10 per second and channel 3 at 5 per second give 15
        // pushes.
        QCOMPARE(countOf(pushed, cmd::kPushedValues), 15);

        // Frequency 0 stops a channel.
        h.request(cmd::kWrite, 3, cat({idx(11), Bytes{0}, idx(14), Bytes{0}}));
        QCOMPARE(countOf(h.advance(1000), cmd::kPushedValues), 0);

        // A jump of the clock gives no burst of stale frames.
        h.request(cmd::kWrite, 4, cat({idx(11), Bytes{10}}));
        h.advance(200);
        h.clock.advance(5000);
        // After the 5000 ms jump, the next 10 ms yield a single push instead of the roughly 50
        // that were missed.
        QCOMPARE(countOf(h.advance(10), cmd::kPushedValues), 1);

        // Plugged in again, the controller starts without push channels.
        h.controller.powerCycle();
        QCOMPARE(countOf(h.advance(500), cmd::kPushedValues), 0);
    }

    // Each setting is "kind key=value". A setting for a kind such as read takes precedence over
    // one for all, as the "read drop=0" row shows.
    void faults_data()
    {
        QTest::addColumn<QStringList>("settings"); // "kind setting" pairs
        QTest::addColumn<bool>("readAnswered");
        QTest::addColumn<bool>("writeAnswered");

        QTest::newRow("none") << QStringList{} << true << true;
        QTest::newRow("reads dropped") << QStringList{"read drop=1"} << false << true;
        QTest::newRow("all silent") << QStringList{"all silent=on"} << false << false;
        QTest::newRow("all dropped, reads have their own") << QStringList{"all drop=1", "read drop=0"} << true << false;
        QTest::newRow("writes corrupted") << QStringList{"write corrupt=1"} << true << false;
        QTest::newRow("reads with a lying length") << QStringList{"read length=1"} << false << true;
    }

    void faults()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, readAnswered);
        QFETCH(bool, writeAnswered);

        std::vector<sim::FrameEvent> events;
        Harness h;
        h.controller.setObserver([&events](const sim::FrameEvent& e) { events.push_back(e); });
        for (const QString& s : settings) {
            const QStringList parts = s.split(' ');
            std::string error;
            // `edit` selects the fault settings of the named kind, and `applyFaultSetting` parses
            // one key=value into them.
            QVERIFY(sim::applyFaultSetting(h.controller.faults().edit(parts[0].toStdString()), parts[1].toStdString(),
                                           &error));
        }
        // The program's receive path takes the replies in one read and two more good frames in two further reads, so
        // a reply with a wrong length cannot hide at the end and a pass ended by a bad frame is followed up.
        h.controller.receive(testkit::frameBytes(cmd::kRead, 1, idx(kCalibrateScale)));
        h.controller.receive(testkit::frameBytes(cmd::kWrite, 2, cat({idx(kWatchdog), le16(3)})));
        const Bytes trailer = testkit::frameBytes(0x7777, 0, {});
        const auto replies = decodeReads({h.controller.takeOutput(), trailer, trailer});
        // The read reply's id is kRead + 1 and the write reply's id is kWrite + 1.
        QCOMPARE(firstOf(replies, cmd::kRead + 1) != nullptr, readAnswered);
        QCOMPARE(firstOf(replies, cmd::kWrite + 1) != nullptr, writeAnswered);
        // Whatever was not answered is in the log with the fault that stopped it.
        for (const sim::FrameEvent& e : events) {
            if (e.direction == sim::Direction::Out && e.command == cmd::kRead + 1)
                QCOMPARE(e.fault.empty(), readAnswered);
        }
        // The write is applied whatever became of its reply.
        QCOMPARE(h.value("config_parameter.veltro_timeout_0"), 3.0);
    }

    void delayedAndSharedFaults()
    {
        Harness h;
        std::string error;
        // With delay=200 on all kinds, the reply is held back and the controller reports its due
        // time.
        QVERIFY(sim::applyFaultSetting(h.controller.faults().edit("all"), "delay=200", &error));
        QVERIFY(h.request(cmd::kRead, 1, idx(kCalibrateScale)).empty());
        QCOMPARE(h.controller.nextDueMs(), std::int64_t(200));
        // After 190 ms nothing has been sent; after 10 ms more, 200 in total, the held reply goes
        // out.
        QCOMPARE(h.advance(190).size(), std::size_t(0));
        QCOMPARE(h.advance(10).size(), std::size_t(1));

        // A share drops about that share, the same frames on every run with the same seed.
        h.controller.faults().clearAll();
        // `clearAll` removed the delay first. A quarter dropped out of 400 leaves about 300
        // answered, so the window 260..340 allows for the random spread.
        QVERIFY(sim::applyFaultSetting(h.controller.faults().edit("read"), "drop=0.25", &error));
        int answered = 0;
        for (int i = 0; i < 400; ++i)
            answered += int(h.request(cmd::kRead, static_cast<std::uint16_t>(i), idx(kCalibrateScale)).size());
        QVERIFY2(answered > 260 && answered < 340, qPrintable(QString::number(answered)));

        // Both settings are rejected, and `applyFaultSetting` returns false.
        QVERIFY(!sim::applyFaultSetting(h.controller.faults().edit("read"), "drop=1.5", &error));
        QVERIFY(!sim::applyFaultSetting(h.controller.faults().edit("read"), "jitter=3", &error));
    }

    // `mainState` and `ledState` hold the result byte of a loader-state reply of length 31, or -1
    // when no such reply comes. Setup "usb" switches on the USB loader, and a number puts that
    // module in its loader.
    void loaderStates_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("mainState"); // loader-state reply for module 1, -1 none
        QTest::addColumn<int>("ledState");  // for module 4
        QTest::addColumn<bool>("infoAnswered");
        QTest::addColumn<bool>("readAnswered");

        QTest::newRow("firmware") << "" << 0 << 0 << true << true;
        QTest::newRow("main controller in its USB loader") << "usb" << 0xFE << 0xFE << false << false;
        QTest::newRow("main controller in its loader") << "1" << 0x10 << 0 << true << false;
        QTest::newRow("LED in its loader") << "4" << 0 << 0x40 << true << true;
    }

    void loaderStates()
    {
        QFETCH(QString, setup);
        QFETCH(int, mainState);
        QFETCH(int, ledState);
        QFETCH(bool, infoAnswered);
        QFETCH(bool, readAnswered);

        Harness h;
        if (setup == "usb")
            h.controller.setUsbLoader(true);
        else if (!setup.isEmpty())
            QVERIFY(h.controller.setModuleLoader(static_cast<std::uint8_t>(setup.toInt()), true));
        // Maps anything other than exactly one reply of length 31 to -1, so "no reply" and
        // "unexpected reply" compare the same.
        const auto stateOf = [&h](std::uint8_t module) {
            const auto replies = h.request(cmd::kLoaderState, 0, Bytes{module, 0});
            return replies.size() == 1 && replies[0].length == 31 ? int(replies[0].result) : -1;
        };
        QCOMPARE(stateOf(1), mainState);
        QCOMPARE(stateOf(4), ledState);
        QCOMPARE(!h.request(cmd::kModuleInfo, 0, Bytes{1, 0}).empty(), infoAnswered);
        QCOMPARE(!h.request(cmd::kRead, 0, idx(kCalibrateScale)).empty(), readAnswered);
        // Module 11 is not on the bus, so the call reports failure.
        QVERIFY(!h.controller.setModuleLoader(11, true)); // not on the bus
    }

    void laterCommandsExtendTheDispatchTable()
    {
        Harness h;
        // Registers id 0x0B01 as "upload", allowed both in the firmware and in the USB loader. Its
        // handler answers with result 0x5A and the first payload byte as the record.
        h.controller.registerCommand(0x0B01, "upload", sim::InFirmware | sim::InUsbLoader,
                                     [](Controller& c, const sim::Request& r) { c.reply(r, 0x5A, {r.payload[0]}); });
        h.controller.setUsbLoader(true);
        // The USB loader is on, where plain reads go unanswered in `loaderStates`. The new command
        // still answers because of its `InUsbLoader` flag.
        auto replies = h.request(0x0B01, 9, Bytes{7, 0});
        QCOMPARE(replies.size(), std::size_t(1));
        QCOMPARE(int(replies[0].command), 0x0B02);
        QCOMPARE(int(replies[0].result), 0x5A);
        QCOMPARE(replies[0].records, Bytes{7});
        // Faults reach the new kind by its name.
        std::string error;
        // Registering the name lets the fault settings address the new command as a kind of its
        // own.
        QVERIFY(sim::applyFaultSetting(h.controller.faults().edit("upload"), "silent=on", &error));
        QVERIFY(h.request(0x0B01, 10, Bytes{7, 0}).empty());
    }

    // Samples the live values every 250 ms over 60 s, 240 samples, with the harness built with
    // true. It checks their ranges, the modes and motor states reached, and how the status word
    // follows the sticks.
    void pilotMovesTheLiveValues()
    {
        Harness h(true);
        double aileronMin = 0, aileronMax = 0, batteryMin = 1e9, batteryMax = 0;
        QSet<int> modes, motors;
        bool rawFollowsMapping = true;
        bool centredBitsSeen = false;
        for (int t = 0; t < 60000; t += 250) {
            h.clock.set(t);
            const double aileron = h.value("g_real.input.channel[COMMAND_AILERON]_0");
            aileronMin = std::min(aileronMin, aileron);
            aileronMax = std::max(aileronMax, aileron);
            // With the default mapping, the aileron input equals raw channel 0 at every sample.
            rawFollowsMapping = rawFollowsMapping && aileron == h.value("g_raw.input.channel[ 0]_0");
            modes.insert(int(h.value("g_real.status.control_real_mode_0")));
            motors.insert(int(h.value("g_real.status.motor_status_0")));
            const double battery = h.value("g_real.status.main_battery_voltage_0");
            batteryMin = std::min(batteryMin, battery);
            batteryMax = std::max(batteryMax, battery);
            const std::uint64_t word = statusWord(h);
            // The controller sets the centred bits of the four sticks together only while they rest at the centre.
            const bool centred = std::fabs(aileron) < 500 &&
                                 std::fabs(h.value("g_real.input.channel[COMMAND_ELEVATOR]_0")) < 500 &&
                                 std::fabs(h.value("g_real.input.channel[COMMAND_THROTTLE]_0")) < 500 &&
                                 std::fabs(h.value("g_real.input.channel[COMMAND_RUDDER]_0")) < 500;
            // Bit 18 must match the "all four sticks within ±500" test at every sample, in both
            // directions.
            QCOMPARE(bit(word, 18), centred);
            centredBitsSeen = centredBitsSeen || (bit(word, 14) && bit(word, 15) && bit(word, 16) && bit(word, 17));
        }
        QVERIFY(aileronMin < -5000 && aileronMax > 5000);
        QVERIFY(aileronMin >= -14000 && aileronMax <= 14000);
        QVERIFY(rawFollowsMapping);
        QCOMPARE(modes, (QSet<int>{0, 1, 2}));
        QCOMPARE(motors, (QSet<int>{0, 1}));
        // The battery stays between 11500 and 12700 yet varies by more than 100 over the minute.
        QVERIFY(batteryMin > 11500 && batteryMax < 12700 && batteryMax - batteryMin > 100);
        QVERIFY(centredBitsSeen);

        // The program moves the aileron function to channel 6 (the mode switch): the input follows that channel.
        h.write("g_config.system_command.mapper[COMMAND_AILERON]_0", Bytes{6});
        h.clock.set(12000);
        QCOMPARE(h.value("g_real.input.channel[COMMAND_AILERON]_0"), h.value("g_raw.input.channel[ 6]_0"));

        // A value held by hand stays where it was put; released, the pilot moves it again.
        sim::Parameter* battery = h.controller.parameters().find("g_real.status.main_battery_voltage_0");
        // A held parameter keeps its hand-set bytes; setting the clock to 20000 leaves 10000 in
        // place.
        battery->value = le16(10000);
        battery->held = true;
        h.clock.set(20000);
        QCOMPARE(h.value("g_real.status.main_battery_voltage_0"), 10000.0);
        battery->held = false;
        // Once released, the next value read shows the moving value again, back above 11500.
        QVERIFY(h.value("g_real.status.main_battery_voltage_0") > 11500);
    }

    void statusWordBits()
    {
        Harness h;
        // Bits switched by hand come and go.
        h.controller.live().setStatusBit(2, true);
        h.controller.live().setStatusBit(63, true);
        std::uint64_t word = statusWord(h);
        QVERIFY(bit(word, 2) && bit(word, 63));
        h.controller.live().setStatusBit(2, false);
        QVERIFY(!bit(statusWord(h), 2));

        // The lock bit follows the lock parameter, so the program's unlock write clears it.
        QVERIFY(!bit(statusWord(h), 53));
        h.write("g_config.device.is_locked_0", Bytes{1});
        QVERIFY(bit(statusWord(h), 53));
        h.write("g_config.device.is_locked_0", Bytes{0});
        QVERIFY(!bit(statusWord(h), 53));

        // The program's watchdog (100 = one second) keeps the connected bit up while it is written.
        QVERIFY(!bit(statusWord(h), 43));
        // A watchdog of 100 gives 1000 ms. At 900 ms bit 43 is still set; at 1100 ms, past the
        // 1000, it clears.
        h.write("config_parameter.veltro_timeout_0", le16(100));
        QVERIFY(bit(statusWord(h), 43));
        h.clock.advance(900);
        QVERIFY(bit(statusWord(h), 43));
        h.clock.advance(200);
        QVERIFY(!bit(statusWord(h), 43));
    }

    void stickCalibrationAnswers()
    {
        Harness h;
        const std::string state = "g_real.config_status.stick_calibrate_state_0";
        // Writing 1 starts the sequence. The state then moves at cumulative times of 600 ms (2),
        // 2100 ms (3), 2400 ms (4) and 3600 ms (5).
        h.write(state, Bytes{1});
        h.clock.advance(600);
        QCOMPARE(h.value(state), 2.0); // the user moves the sticks
        h.clock.advance(1500);
        QCOMPARE(h.value(state), 3.0);
        h.clock.advance(300);
        QCOMPARE(h.value(state), 4.0); // the sticks once more
        h.clock.advance(1200);
        QCOMPARE(h.value(state), 5.0); // done: the user clicks Finish
        // Writing 6 leads to state 0 after 600 ms.
        h.write(state, Bytes{6});
        h.clock.advance(600);
        QCOMPARE(h.value(state), 0.0);
    }

    void servesTheShippedTable()
    {
        sim::ManualClock clock;
        // The table text is read whole from the path the build defines, and the controller is
        // built from it directly with its own manual clock instead of a Harness.
        std::ifstream in(VELTRO_SIM_SHIPPED_TABLE, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        Controller c(text, clock);
        QCOMPARE(c.parameters().size(), std::size_t(345));
        const auto exchange = [&c](std::uint16_t command, std::uint16_t sequence, const Bytes& payload) {
            c.receive(testkit::frameBytes(command, sequence, payload));
            return decodeAll(c.takeOutput());
        };

        // The device query hands out all 345 entries, then the end.
        int entries = 0;
        while (true) {
            const auto replies = exchange(cmd::kTableEntry, static_cast<std::uint16_t>(entries),
                                          le16(static_cast<std::uint16_t>(entries)));
            QCOMPARE(replies.size(), std::size_t(1));
            if (replies[0].records.empty())
                break;
            ++entries;
        }
        QCOMPARE(entries, 345);

        // Reading everything as the program does (ten indexes a frame, 35 frames): every index has a value.
        for (int first = 0; first < 345; first += 10) {
            Bytes payload;
            int count = 0;
            for (int i = first; i < std::min(first + 10, 345); ++i, ++count)
                payload = cat({payload, le16(static_cast<std::uint16_t>(i))});
            const auto replies = exchange(cmd::kRead, static_cast<std::uint16_t>(first), payload);
            QCOMPARE(replies.size(), std::size_t(1));
            int records = 0;
            // Walks the records by stepping 2 + `valueSize` of each index, so the count matches
            // only if every requested index came back with the right size.
            for (std::size_t pos = 0; pos + 2 <= replies[0].records.size(); ++records)
                pos += 2 + std::size_t(c.parameters().valueSize(readLe16(replies[0].records.data() + pos)));
            QCOMPARE(records, count);
        }
        QCOMPARE(c.parameters().number("cfg_var_table_size_0"), 345.0);

        // The status push as the program starts it: mode, motor state and status word on channel 3 from slot 40.
        const auto at = [&c](const char* name) {
            return le16(static_cast<std::uint16_t>(c.parameters().indexOf(name)));
        };
        // Channel 3 runs at 10 per second from slot 40 with 3 slots, which point at mode, motor
        // state and the status word.
        exchange(cmd::kWrite, 1,
                 cat({at("fix_send_index[40]_0"), at("g_real.status.control_real_mode_0"), at("fix_send_index[41]_0"),
                      at("g_real.status.motor_status_0"), at("fix_send_index[42]_0"), at("global.status"),
                      at("fix_send[3].send_frequency_0"), Bytes{10}, at("fix_send[3].send_start_index_0"), Bytes{40},
                      at("fix_send[3].send_size_0"), Bytes{3}}));
        std::vector<Reply> pushed;
        std::set<double> modes;
        double aileronMin = 0, aileronMax = 0;
        // Steps the clock in 10 ms steps through 30 s and collects whatever `takeOutput` holds
        // after each step.
        for (int t = 0; t < 30000; t += 10) {
            clock.set(t);
            const auto out = decodeAll(c.takeOutput());
            pushed.insert(pushed.end(), out.begin(), out.end());
            modes.insert(c.parameters().number("g_real.status.control_real_mode_0"));
            const double aileron = c.parameters().number("g_real.input.channel[COMMAND_AILERON]_0");
            aileronMin = std::min(aileronMin, aileron);
            aileronMax = std::max(aileronMax, aileron);
        }
        QCOMPARE(pushed.size(), std::size_t(299)); // from 100 ms after the write on, ten a second
        QCOMPARE(int(pushed.front().command), cmd::kPushedValues);
        // Three indexes (6 bytes) plus the mode byte, the motor byte and the 8-byte status word
        // make 16 bytes.
        QCOMPARE(pushed.front().records.size(), std::size_t(3 + 3 + 10));
        // The pilot finds its names in the shipped table: the sticks swing and the mode switch picks the modes.
        QVERIFY(aileronMin < -5000 && aileronMax > 5000);
        QCOMPARE(modes, (std::set<double>{0, 1, 2}));
    }

    // Six lines come out: the write and its reply, the module-info request and its reply, and the
    // read and its reply. The read reply is logged even though the fault drops it.
    void logLinesAreJson()
    {
        std::vector<std::string> lines;
        Harness h;
        h.controller.setObserver([&lines](const sim::FrameEvent& e) { lines.push_back(sim::frameEventJson(e)); });
        h.clock.set(1234);
        h.request(cmd::kWrite, 42, cat({idx(kSlot0), le16(7), idx(kCompassScale), floatBytes(2.5f)}));
        h.request(cmd::kModuleInfo, 43, Bytes{4, 0});
        std::string error;
        sim::applyFaultSetting(h.controller.faults().edit("read"), "drop=1", &error);
        h.request(cmd::kRead, 44, idx(kStatus));
        QCOMPARE(lines.size(), std::size_t(6));

        std::vector<QJsonObject> objects;
        for (const std::string& line : lines) {
            QJsonParseError parseError;
            const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &parseError);
            QVERIFY2(doc.isObject(), line.c_str());
            objects.push_back(doc.object());
        }
        // The first line is the incoming write, stamped with the clock value 1234 and its command
        // id as hex.
        QCOMPARE(objects[0]["t"].toInt(), 1234);
        QCOMPARE(objects[0]["dir"].toString(), QString("in"));
        QCOMPARE(objects[0]["cmd"].toString(), QString("0xA204"));
        QCOMPARE(objects[0]["seq"].toInt(), 42);
        QCOMPARE(objects[0]["kind"].toString(), QString("write"));
        const QJsonArray records = objects[1]["records"].toArray();
        QCOMPARE(objects[1]["dir"].toString(), QString("out"));
        QCOMPARE(objects[1]["cmd"].toString(), QString("0xA205"));
        QCOMPARE(records.size(), 2);
        // Records are logged with their row names and typed values: an integer for the slot and a
        // double for the float row.
        QCOMPARE(records[0].toObject()["name"].toString(), QString("fix_send_index[ 0]_0"));
        QCOMPARE(records[0].toObject()["value"].toInt(), 7);
        QCOMPARE(records[1].toObject()["value"].toDouble(), 2.5);
        // The module-info reply for module 4 is logged with its hardware string and its firmware
        // as a dotted version.
        QCOMPARE(objects[3]["module"].toObject()["hardware"].toString(), QString("T6LD000001"));
        QCOMPARE(objects[3]["module"].toObject()["firmware"].toString(), QString("1.0.3.1"));
        QCOMPARE(objects[5]["fault"].toString(), QString("drop"));
        // The 8-byte raw status value is logged as a string of 16 hex digits.
        QCOMPARE(objects[5]["records"].toArray()[0].toObject()["value"].toString().size(), 16); // raw as hex
        // `jsonString` quotes its input and escapes the quote, the backslash, the control byte
        // 0x01 and the byte 0xC8 as shown in the expected text.
        QCOMPARE(sim::jsonString("a\"b\\\x01\xC8"), std::string("\"a\\\"b\\\\\\u0001\\u00C8\""));
    }
};

// Runs every test slot without a GUI application. The moc include supplies the meta-object code
// that Q_OBJECT needs in a .cpp file.
QTEST_GUILESS_MAIN(TestSimController)
#include "test_sim_controller.moc"
