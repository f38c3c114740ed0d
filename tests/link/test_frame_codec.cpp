/*
 * Tests the frame codec and the ReceiveBuffer that cuts frames out of a byte stream. A frame is a
 * four-byte sync word, then a 16-bit little-endian length L counted from the end of the sync, then
 * a body whose checksum sits in the last two of its L bytes; the total is L + 4. Frames built with
 * testkit::frameBytes get a length of 30 plus the payload size. The cutter rows feed a list of
 * reads to one buffer and compare the commands delivered after each read. They also count log
 * lines, one per checksum error. frameCrcEnabled is global and is set back to 1 before each test.
 */
#include "link/console_log.h"
#include "link/frame_codec.h"
#include "link/receive_buffer.h"
#include "tests/kit/frame_builder.h"

#include <QTest>

#include <cstring>

using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)
using Reads = QList<Bytes>;
using Deliveries = QList<QList<int>>; // command ids delivered after each read

namespace {

Bytes frameWithPayload(std::uint16_t command, Bytes payload)
{
    // Every test frame carries sequence number 7; the tests only read the command.
    return testkit::frameBytes(command, 7, payload);
}

Bytes goodFrame(std::uint16_t command)
{
    return frameWithPayload(command, {1, 2, 3, 4});
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The end index is clamped to the vector's size, so an end past the data takes the rest.
Bytes slice(const Bytes& b, std::size_t from, std::size_t to)
{
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(std::min(to, b.size())));
}

// A frame whose length field says `length` but which carries a good checksum over what it has.
Bytes frameWithLength(std::uint16_t command, std::uint16_t length)
{
    Bytes f = goodFrame(command);
    // Only the length field changes. The checksum still covers the body of the original 38-byte
    // frame, whose length is 34.
    writeLe16(f.data() + frame::kSyncSize, length);
    return f;
}

} // namespace

class TestFrameCodec : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testkit::useBuildSeed(); }
    // frameCrcEnabled is global, so a test that clears it would otherwise leave checking off for
    // the tests after it.
    void init() { frameCrcEnabled = 1; }

    void crcOfCheckString_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("expected");
        QTest::newRow("MCRF4XX seed") << 0xFFFF << 0x6F91;
        QTest::newRow("build seed") << 0x3692 << 0x7109;
        QTest::newRow("initial seed") << 0x8000 << 0xEA6B;
    }
    void crcOfCheckString()
    {
        QFETCH(int, seed);
        QFETCH(int, expected);
        QCOMPARE(crc16("123456789", 9, static_cast<std::uint16_t>(seed)), expected);
        // A null data pointer must give 0xFFFF whatever the length and seed.
        QCOMPARE(crc16(nullptr, 9, 0), 0xFFFF);
    }

    void shortFramesHaveTheFixedLayout()
    {
        QueryFrame q(0x0FB1);
        const Bytes expectedHead = {0x55, 0xAA, 0x55, 0xAA, 30, 0, 1, 0, 0, 0xB1, 0x0F, 0x00, 0x80, 0};
        QVERIFY(std::memcmp(q.data(), expectedHead.data(), expectedHead.size()) == 0);
        QVERIFY(appendFrameCrc(q.data(), q.size()));
        // The query is 34 bytes long. Its checksum at offset 32 covers 26 bytes from offset 4, so
        // bytes 30 and 31 fall outside it.
        QCOMPARE(readLe16(q.data() + 32), crc16(q.data() + 4, 26, 0x3692));

        RequestFrame r(0xA200);
        r.payload()[0] = 0x34;
        r.payload()[1] = 0x12;
        // Two payload bytes make the request's length 32, with the payload starting at offset 30.
        // Its checksum at 34 covers 28 bytes from offset 4, again leaving the two bytes before it
        // unchecked.
        QCOMPARE(bodyLength(r.data() + 4), 32);
        QVERIFY(appendFrameCrc(r.data(), r.size()));
        QCOMPARE(r.data()[30], 0x34);
        QCOMPARE(readLe16(r.data() + 34), crc16(r.data() + 4, 28, 0x3692));
    }

    void appendFrameCrcChecksTheTotal()
    {
        RequestFrame r(0x0101);
        QVERIFY(!appendFrameCrc(r.data(), r.size() - 1)); // total must be L + 4

        // The length field reads 0, so a total of 8 cannot equal L + 4 and the call fails.
        std::uint8_t empty[8] = {0x55, 0xAA, 0x55, 0xAA, 0, 0, 0xEE, 0xEE};
        QVERIFY(!appendFrameCrc(empty, 8));
        QVERIFY(!appendFrameCrc(empty, 4)); // no length field inside the frame: nothing is read past it
        // Byte 6 still holds 0xEE, which shows nothing was written into the buffer.
        QCOMPARE(empty[6], 0xEE);

        frameCrcEnabled = 0;
        std::uint8_t bytes[36];
        std::memset(bytes, 0xAB, sizeof(bytes));
        QVERIFY(appendFrameCrc(bytes, 5)); // switch off: nothing checked, nothing written
        QCOMPARE(bytes[35], 0xAB);
    }

    void trailingCrcHelpers()
    {
        std::uint8_t data[6] = {1, 2, 3, 4, 0, 0};
        // The trailing-checksum helpers use seed 0x4504 and write the checksum in the last two
        // bytes, computed over all the bytes before them.
        appendTrailingCrc(data, 6);
        QCOMPARE(readLe16(data + 4), crc16(data, 4, 0x4504));
        QCOMPARE(checkTrailingCrc(data, 6), 1);
        data[0] ^= 1;
        QCOMPARE(checkTrailingCrc(data, 6), 0);
        // Two bytes, and a null pointer, must both fail the check.
        QCOMPARE(checkTrailingCrc(data, 2), 0);
        QCOMPARE(checkTrailingCrc(nullptr, 6), 0);
    }

    void cutter_data()
    {
        QTest::addColumn<Reads>("reads");
        QTest::addColumn<Deliveries>("expected");
        QTest::addColumn<int>("checksumErrors");

        const Bytes a = goodFrame(0xA1), b = goodFrame(0xB2);
        // The payload contains a sync word, so a scan inside this frame meets a second sync before
        // the frame ends.
        Bytes inner = frameWithPayload(0xC3, {9, 0x55, 0xAA, 0x55, 0xAA, 9, 9, 9});
        Bytes badCrc = goodFrame(0xD4);
        badCrc.back() ^= 0xFF;
        Bytes spare = goodFrame(0xE5);
        spare[spare.size() - 3] = 0xFF; // the two bytes before the checksum are not checked
        spare[spare.size() - 4] = 0xFF;
        // Payloads of 482 and 483 bytes give lengths of 512 and 513, one on each side of the
        // accepted maximum.
        const Bytes max = frameWithPayload(0x512, Bytes(512 - 30, 0x11));
        const Bytes over = frameWithPayload(0x513, Bytes(513 - 30, 0x11));

        QTest::newRow("two frames in one read") << Reads{cat({a, b})} << Deliveries{{0xA1, 0xB2}} << 0;
        // A frame cut after 13 bytes is held until the rest arrives.
        QTest::newRow("split frame") << Reads{slice(a, 0, 13), slice(a, 13, a.size())} << Deliveries{{}, {0xA1}} << 0;
        QTest::newRow("frame last in buffer") << Reads{a} << Deliveries{{0xA1}} << 0;
        // A frame is handed on once it ends the buffer or a whole sync word follows it. Two bytes
        // of b are not enough; a comes out once b's first five bytes are in.
        QTest::newRow("frame then half a sync word")
            << Reads{cat({a, slice(b, 0, 2)}), slice(b, 2, 5), slice(b, 5, b.size())} << Deliveries{{}, {0xA1}, {0xB2}}
            << 0;
        QTest::newRow("junk then sync") << Reads{cat({{1, 2, 3, 0xAA, 0x55}, a})} << Deliveries{{0xA1}} << 0;
        // Junk after a is not a sync word, so a is never delivered. b, read later, comes out only
        // on the empty read after it.
        QTest::newRow("frame then junk then sync")
            << Reads{cat({a, {0x01, 0x02}}), b, {}} << Deliveries{{}, {}, {0xB2}} << 0;
        // inner is not delivered; b still comes out, on the empty read that follows.
        QTest::newRow("sync inside a payload") << Reads{inner, b, {}} << Deliveries{{}, {}, {0xB2}} << 0;
        QTest::newRow("length 512 accepted") << Reads{max} << Deliveries{{0x512}} << 0;
        // The over-long frame is skipped, and a, behind it, is delivered on the following empty
        // read.
        QTest::newRow("length 513 dropped") << Reads{cat({over, a}), {}} << Deliveries{{}, {0xA1}} << 0;
        QTest::newRow("length below 30 dropped")
            << Reads{cat({frameWithLength(0xF0, 20), a}), {}} << Deliveries{{}, {0xA1}} << 0;
        // A length of 3 is also below 30. a, read after it, is delivered straight away.
        QTest::newRow("length 3 alone") << Reads{frameWithLength(0xF0, 3), a} << Deliveries{{}, {0xA1}} << 0;
        // The bad checksum logs one line and drops only that frame.
        QTest::newRow("bad checksum then good frame") << Reads{cat({badCrc, a}), {}} << Deliveries{{}, {0xA1}} << 1;
        QTest::newRow("spare bytes before the checksum") << Reads{spare} << Deliveries{{0xE5}} << 0;
    }
    void cutter()
    {
        QFETCH(Reads, reads);
        QFETCH(Deliveries, expected);
        QFETCH(int, checksumErrors);

        ReceiveBuffer buffer;
        const int linesBefore = consolelog::messageCount();
        for (int i = 0; i < reads.size(); ++i) {
            QList<int> got;
            buffer.append(reads[i].data(), reads[i].size(),
                          [&](const std::uint8_t* body, int) { got << bodyCommand(body); });
            QCOMPARE(got, expected[i]);
        }
        // Each checksum error writes one log line, so the counter's difference must equal the
        // expected error count.
        QCOMPARE(consolelog::messageCount() - linesBefore, checksumErrors);
    }

    void switchOffAcceptsAnyChecksum()
    {
        frameCrcEnabled = 0;
        Bytes f = goodFrame(0x42);
        f.back() ^= 0x5A;
        ReceiveBuffer buffer;
        // With checking off, a corrupted checksum still gives one delivery, and append returns 1
        // for it.
        QCOMPARE(buffer.append(f.data(), f.size(), [](const std::uint8_t*, int) {}), 1);
    }

    void bodyHandedOnIsTheWholeBody()
    {
        const Bytes f = frameWithPayload(0x77, {0xDE, 0xAD});
        ReceiveBuffer buffer;
        Bytes got;
        buffer.append(f.data(), f.size(),
                      [&](const std::uint8_t* body, int length) { got.assign(body, body + length); });
        // The callback gets everything after the sync word, checksum included, together with its
        // length.
        QCOMPARE(got, slice(f, 4, f.size()));
    }

    void bufferStaysBounded()
    {
        ReceiveBuffer buffer;
        const Bytes junk(100000, 0x55); // never a sync word
        buffer.append(junk.data(), junk.size(), [](const std::uint8_t*, int) {});
        // 100000 bytes of 0x55 never form a sync word, and at most three are kept in case a sync
        // word starts at the end.
        QVERIFY(buffer.size() <= 3);

        // A sync word and a plausible length, then a stream that never reaches a next sync word.
        Bytes head = frameWithLength(0x99, 100);
        buffer.append(head.data(), head.size(), [](const std::uint8_t*, int) {});
        const Bytes filler(4096, 0x11);
        for (int i = 0; i < 40; ++i)
            buffer.append(filler.data(), filler.size(), [](const std::uint8_t*, int) {});
        // Forty reads of 4096 bytes, 163840 in all, with no frame end must not grow the buffer
        // past kMaxBytes.
        QVERIFY(buffer.size() <= ReceiveBuffer::kMaxBytes);

        // It still finds the next good frame.
        const Bytes a = goodFrame(0xA1);
        int delivered = 0;
        auto count = [&](const std::uint8_t*, int) { ++delivered; };
        buffer.append(a.data(), a.size(), count);
        // The empty append lets the buffer hand on a, which it holds until then.
        buffer.append(nullptr, 0, count);
        QCOMPARE(delivered, 1);
    }
};

QTEST_GUILESS_MAIN(TestFrameCodec)
#include "test_frame_codec.moc"
