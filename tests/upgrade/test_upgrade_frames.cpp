// The upgrade frames byte for byte, and the cutting of an image into load commands.
#include "link/frame_codec.h"
#include "upgrade/engine/load_commands.h"
#include "upgrade/engine/upgrade_frames.h"
#include "upgrade/engine/upgrade_ids.h"
#include "upgrade/engine/upgrade_queue.h"

#include <QTest>

#include <numeric>

using namespace opu;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Copies the command's frame, frameSize() bytes from frame(), into a vector so that frames compare
// as byte lists and a mismatch prints the differing bytes.
Bytes frameOf(cmd_base_t& command)
{
    return Bytes(command.frame(), command.frame() + command.frameSize());
}

// The common header in front of a payload: sync word, L, 1, sequence, id, 0x8000, 0 and sixteen zeros.
Bytes header(std::uint16_t length, std::uint16_t sequence, std::uint16_t id)
{
    // Every 16-bit field is written low byte first, so the header is 4 + 2 + 1 + 2 + 2 + 3 + 16 =
    // 30 bytes, and the payload starts at byte 30, as loadCommands checks through payload().
    Bytes b{0x55, 0xAA, 0x55, 0xAA};
    for (std::uint16_t v : {length})
        b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    b.push_back(1);
    b.insert(b.end(), {static_cast<std::uint8_t>(sequence), static_cast<std::uint8_t>(sequence >> 8)});
    b.insert(b.end(), {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)});
    // 0x8000 low byte first, then the single zero.
    b.insert(b.end(), {0x00, 0x80, 0x00});
    b.resize(b.size() + 16, 0);
    return b;
}

// Appends the payload, then pads with zeros to the whole frame size. In every row below the length
// field is the total less the four sync bytes: 36 and 32, 38 and 34, 291 and 287, 292 and 288.
Bytes withPayload(Bytes head, const Bytes& payload, std::size_t total)
{
    head.insert(head.end(), payload.begin(), payload.end());
    head.resize(total, 0);
    return head;
}

// Byte i is (i * 7 + 3) mod 256, so neighbouring bytes differ; byte 256 wraps round to 3, the same
// value as byte 0.
Bytes imageOf(int length)
{
    Bytes image(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        image[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 3);
    return image;
}

} // namespace

class TestUpgradeFrames : public QObject
{
    Q_OBJECT
private slots:
    void entryRequestMatchesTheGoldenBytes()
    {
        // 55 AA 55 AA 24 00 01 00 00 A0 0F 00 80 00, sixteen zeros, 04 00, six zeros, then the link's CRC.
        Bytes golden{0x55, 0xAA, 0x55, 0xAA, 0x24, 0x00, 0x01, 0x00, 0x00, 0xA0, 0x0F, 0x00, 0x80, 0x00};
        // Length 0x24 = 36 is the 40-byte frame less the sync word, and the id 0x0FA0 goes out low
        // byte first as A0 0F.
        golden.resize(golden.size() + 16, 0);
        golden.insert(golden.end(), {0x04, 0x00, 0, 0, 0, 0, 0, 0});
        // Only the first 38 bytes are golden; the last two take the CRC that the lines below
        // append and check.
        Bytes entry = buildEnterUpgradeFrame(4, 0);
        QCOMPARE(entry.size(), std::size_t(40));
        QCOMPARE(Bytes(entry.begin(), entry.begin() + 38), golden);

        const FrameCrc crc{0x3692, true};
        QVERIFY(appendFrameCrc(entry.data(), 40, crc));
        // The expected CRC is crc16 seeded with 0x3692 over bytes 4 to 35, from after the sync
        // word to the end of the six zeros, and the test reads it back low byte first at byte 38.
        const std::uint16_t expected = crc16(entry.data() + 4, 36 - 4, crc.seed);
        QCOMPARE(readLe16(entry.data() + 38), expected);
    }

    void requestFrames_data()
    {
        QTest::addColumn<Bytes>("actual");
        QTest::addColumn<Bytes>("expected");
        std::array<std::uint8_t, 256> block{};
        std::iota(block.begin(), block.end(), std::uint8_t(0));
        // The verification payload is the two arguments, 9 and 2, then the 256-byte block: 30 +
        // 258 = 288, the length field.
        Bytes verifyPayload{9, 2};
        verifyPayload.insert(verifyPayload.end(), block.begin(), block.end());
        // The status query's payload is its two arguments in order, 0x0A then 3, so the length
        // field is 30 + 2 = 32.
        QTest::newRow("loader-status query")
            << buildLoaderStateQuery(0x0A, 3) << withPayload(header(32, 0, 0x0101), {0x0A, 3}, 36);
        QTest::newRow("verification data")
            << buildVerifyDataFrame(9, 2, block) << withPayload(header(288, 0, 0x0FA8), verifyPayload, 292);
    }
    void requestFrames()
    {
        QFETCH(Bytes, actual);
        QFETCH(Bytes, expected);
        QCOMPARE(actual, expected);
    }

    // Each load command of both sets, from a 257-byte image to module 7 sub 1, before any send (sequence 0).
    void loadCommands_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<Bytes>("expected");
        const Bytes image = imageOf(257);
        Bytes block0(image.begin(), image.begin() + 256);
        Bytes block1{image[256]};
        block1.resize(256, 0);
        auto cat = [](Bytes a, const Bytes& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        // Start carries the image length as 32 bits low byte first, 257 = 01 01 00 00; end carries
        // the padded length, 2 blocks × 256 = 512 = 00 02 00 00.
        QTest::newRow("start") << int(direct) << 0 << withPayload(header(34, 0, 0x0233), {0x01, 0x01, 0, 0}, 38);
        // A direct data payload is one leading byte and then 256 image bytes, so its length field
        // is 30 + 257 = 287; the second block is byte 256 followed by 255 zeros.
        QTest::newRow("data") << int(direct) << 1 << withPayload(header(287, 0, 0x0235), cat({1}, block0), 291);
        QTest::newRow("data, last block")
            << int(direct) << 2 << withPayload(header(287, 0, 0x0235), cat({1}, block1), 291);
        QTest::newRow("end") << int(direct) << 3 << withPayload(header(34, 0, 0x0240), {0x00, 0x02, 0, 0}, 38);
        // Forwarded commands put module 7 and sub 1 in front of the same fields, which adds two
        // bytes to every length (36, 289).
        QTest::newRow("start_can") << int(forwarded) << 0
                                   << withPayload(header(36, 0, 0x0FA2), {7, 1, 0x01, 0x01, 0, 0}, 40);
        QTest::newRow("data_can") << int(forwarded) << 1
                                  << withPayload(header(289, 0, 0x0FA4), cat({1, 7, 1}, block0), 293);
        QTest::newRow("data_can, last block")
            << int(forwarded) << 2 << withPayload(header(289, 0, 0x0FA4), cat({1, 7, 1}, block1), 293);
        QTest::newRow("end_can") << int(forwarded) << 3
                                 << withPayload(header(36, 0, 0x0FA6), {7, 1, 0x00, 0x02, 0, 0}, 40);
    }
    void loadCommands()
    {
        QFETCH(int, type);
        QFETCH(int, index);
        QFETCH(Bytes, expected);
        const Bytes image = imageOf(257);
        UpgradeQueue queue = buildUpgradeQueue(image.data(), 257, 1, 7, 1, type);
        // 257 bytes need two 256-byte blocks, so the queue is start, two data commands and end.
        QCOMPARE(queue.commands.size(), std::size_t(4));
        cmd_base_t& command = *queue.commands[static_cast<std::size_t>(index)];
        QCOMPARE(frameOf(command), expected);
        // payload() points past the 30-byte header, and body() points past the 4-byte sync word.
        QCOMPARE(command.payload(), command.frame() + 30);
        QCOMPARE(command.body(), command.frame() + 4);
    }

    void resendKeepsItsSequence()
    {
        const Bytes image = imageOf(10);
        // Module 2, sub 0 and a 10-byte image make the forwarded start payload 2, 0, 10, 0, 0, 0.
        UpgradeQueue queue = buildUpgradeQueue(image.data(), 10, 0, 2, 0, forwarded);
        cmd_base_t& start = *queue.commands.front();
        // stampSequence writes the sequence low byte first at bytes 7 and 8, so 0x0102 appears as
        // 02 01; stamping it again leaves every byte as it was, so a re-send repeats the frame
        // exactly.
        stampSequence(start, 0x0102);
        const Bytes first = frameOf(start);
        stampSequence(start, 0x0102);
        QCOMPARE(frameOf(start), first);
        QCOMPARE(first[7], std::uint8_t(0x02));
        QCOMPARE(first[8], std::uint8_t(0x01));
        // Only the sequence field differs from the unsent command.
        Bytes unsent = withPayload(header(36, 0, 0x0FA2), {2, 0, 10, 0, 0, 0}, 40);
        unsent[7] = 0x02;
        unsent[8] = 0x01;
        QCOMPARE(first, unsent);
    }

    void queueCutsTheImage_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("endValue");
        // The block count is the length rounded up to whole 256-byte blocks, and end carries
        // blocks × 256: 257 bytes give 2 and 512, while 0 bytes give no data command, only start
        // and end.
        QTest::newRow("0 bytes") << 0 << 0 << 0;
        QTest::newRow("1 byte") << 1 << 1 << 256;
        QTest::newRow("255 bytes") << 255 << 1 << 256;
        QTest::newRow("256 bytes") << 256 << 1 << 256;
        QTest::newRow("257 bytes") << 257 << 2 << 512;
        QTest::newRow("512 bytes") << 512 << 2 << 512;
    }
    void queueCutsTheImage()
    {
        QFETCH(int, length);
        QFETCH(int, blocks);
        QFETCH(int, endValue);
        const Bytes image = imageOf(length);
        for (int type : {int(forwarded), int(direct)}) {
            const bool can = type == forwarded;
            UpgradeQueue queue = buildUpgradeQueue(image.data(), length, 1, 4, 0, type);
            QCOMPARE(queue.blocks, blocks);
            QCOMPARE(int(queue.commands.size()), blocks + 2);
            // In forwarded start and end payloads the length follows the module and sub bytes, so
            // it sits at offset 2.
            const int lengthAt = can ? 2 : 0;
            QCOMPARE(commandIdOf(*queue.commands.front()), can ? upgradeid::kLoadStartCan : upgradeid::kLoadStart);
            QCOMPARE(int(readLe32(queue.commands.front()->payload() + lengthAt)), length);
            QCOMPARE(commandIdOf(*queue.commands.back()), can ? upgradeid::kLoadEndCan : upgradeid::kLoadEnd);
            QCOMPARE(int(readLe32(queue.commands.back()->payload() + lengthAt)), endValue);

            // The data commands hold the image in order, then zeros up to the block's end.
            Bytes carried;
            for (int i = 1; i <= blocks; ++i) {
                cmd_base_t& data = *queue.commands[static_cast<std::size_t>(i)];
                QCOMPARE(commandIdOf(data), can ? upgradeid::kLoadDataCan : upgradeid::kLoadData);
                // The block follows the leading byte, and in forwarded commands it also follows
                // the module and sub bytes.
                const std::uint8_t* block = data.payload() + (can ? 3 : 1);
                carried.insert(carried.end(), block, block + 256);
            }
            Bytes padded = image;
            padded.resize(static_cast<std::size_t>(blocks) * 256, 0);
            QCOMPARE(carried, padded);

            // lastBlock holds the final 256 bytes as sent, padding included, and stays all zeros
            // for an empty image.
            Bytes lastBlock(queue.lastBlock.begin(), queue.lastBlock.end());
            Bytes expectedLast(256, 0);
            if (blocks > 0)
                expectedLast.assign(padded.end() - 256, padded.end());
            QCOMPARE(lastBlock, expectedLast);
        }
    }
};

QTEST_GUILESS_MAIN(TestUpgradeFrames)
#include "test_upgrade_frames.moc"
