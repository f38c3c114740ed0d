/*
 * Tests the text helpers: hex text both ways, splitting and collapsing of wide strings, GBK
 * conversion to strings and to fixed buffers, and small helpers for copying, dash skipping, a
 * 24-bit bitmap header and a stopwatch. The hexToBytes slot runs once per row of hexToBytes_data.
 */
#include "link/misc_helpers.h"
#include "link/text_utils.h"

#include <QTest>

#include <cstring>

class TestTextUtils : public QObject
{
    Q_OBJECT

private slots:
    void hexText()
    {
        const unsigned char bytes[] = {0x01, 0xAB};
        std::string spaced, plain;
        // Spaced output puts a blank after every byte, the last included.
        QCOMPARE(bytesToHex(bytes, 2, spaced, true), std::string("01 AB "));
        QCOMPARE(bytesToHex(bytes, 2, plain, false), std::string("01AB"));
        std::string none;
        // A negative count gives an empty string.
        QCOMPARE(bytesToHex(bytes, -1, none), std::string());
    }

    void hexToBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("count");
        // Blanks are skipped and lower case is read; the lone "c" fills a high nibble (0xC0), and
        // the unwritten fourth byte ends as 00 although it was filled with 0xEE.
        QTest::newRow("blanks, case, odd digit") << "0A 1b c" << 4 << QByteArray::fromHex("0A1BC000") << 3;
        QTest::newRow("not hex counts as 0") << "zz" << 2 << QByteArray::fromHex("0000") << 1;
        QTest::newRow("stops at capacity") << "010203" << 2 << QByteArray::fromHex("0102") << 2;
        // A trailing digit with no room left is dropped, so the count stays 1.
        QTest::newRow("odd digit without room") << "01 2" << 1 << QByteArray::fromHex("01") << 1;
    }
    void hexToBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, capacity);
        QFETCH(QByteArray, expected);
        QFETCH(int, count);
        // The 0xEE fill shows which bytes the call wrote or cleared.
        std::vector<unsigned char> out(static_cast<std::size_t>(capacity), 0xEE);
        int made = 0;
        QVERIFY(hexStringToBytes(out.data(), capacity, text.toStdString(), &made));
        QCOMPARE(made, count);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(out.data()), capacity), expected);
    }

    void splitting()
    {
        std::deque<std::wstring> parts;
        splitAll(L"a,,b", parts, L',');
        QCOMPARE(parts.size(), std::size_t(3));
        QVERIFY(parts[0] == L"a" && parts[1].empty() && parts[2] == L"b");
        // Earlier parts are cleared, and an empty input still gives one empty part.
        splitAll(L"", parts, L',');
        QCOMPARE(parts.size(), std::size_t(1));
        splitAll(L"x,", parts, L',');
        QVERIFY(parts.size() == 2 && parts[1].empty());

        std::wstring head, tail = L"kept";
        // With no separator, head takes the whole input and tail keeps its old value.
        QVERIFY(!splitOnce(L"none", head, tail, L'/'));
        QVERIFY(head == L"none" && tail == L"kept");

        std::wstring text = L"  a   b  ";
        // Runs shrink to one character and both ends are trimmed.
        collapseChar(text, L' ');
        QVERIFY(text == L"a b");
        replaceChar(text, L' ', L'_');
        QVERIFY(text == L"a_b");
    }

    void gbkRoundTrip()
    {
        const std::wstring text = L"COM3 \u4E2D\u6587";
        const std::string gbk = toGbkString(text);
        QCOMPARE(gbk, std::string("COM3 \xD6\xD0\xCE\xC4"));
        QVERIFY(fromGbkString(gbk) == text);
        QCOMPARE(toGbkString(L""), std::string());
    }

    void gbkBufferRespectsCapacity()
    {
        char out[8];
        std::memset(out, 'X', sizeof(out));
        // Capacity 5 leaves four characters plus a terminator; the count excludes the terminator.
        QCOMPARE(wideToGbkBuffer(out, 5, L"abcdefgh"), std::size_t(4));
        QCOMPARE(std::string(out), std::string("abcd"));
        QCOMPARE(out[5], 'X'); // nothing past the capacity
        QCOMPARE(wideToGbkBuffer(out, 0, L"abc"), std::size_t(0));
    }

    void smallHelpers()
    {
        char out[4];
        // Copies at most size minus one characters, then terminates.
        copyString(out, sizeof(out), "too long");
        QCOMPARE(std::string(out), std::string("too"));
        QVERIFY(*skipDashes(L"--x") == L'x');

        std::uint8_t info[44];
        initBitmapInfo24(320, 240, info);
        QCOMPARE(info[0], 40);
        // Bytes 8 to 11 hold the height little-endian, stored negated.
        QCOMPARE(static_cast<std::int32_t>(info[8] | info[9] << 8 | info[10] << 16 | info[11] << 24), -240);
        QCOMPARE(info[14], 24);

        StopWatch watch;
        watch.start();
        QVERIFY(watch.elapsed() >= 0.0);
    }
};

QTEST_GUILESS_MAIN(TestTextUtils)
#include "test_text_utils.moc"
