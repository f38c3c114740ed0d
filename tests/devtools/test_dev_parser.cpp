/*
 * Checks DevParser. Definition files hold an optional "id" line and field lines of type, group and
 * name, with ';' and '#' comments, blank lines, tabs and CRLF allowed. A loaded file records its
 * payload size per id, and a faulty file leaves earlier definitions in place. A frame attached
 * through a fake link is decoded into the model only when its id matches and its length covers
 * every field. With echo on, each decoded field is also printed.
 */
#include "devtools/core/dev_model.h"
#include "devtools/core/dev_parser.h"
#include "link/frame_codec.h"
#include "tests/devtools/temp_files.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"

#include <QTest>

namespace {

// int16u + int8u give a 3-byte payload for id 0xA209, read as group "status", names "word" and
// "flag".
const QByteArray
    kStatusDefinition = "; pushed status\r\nid 0xA209\r\n\r\nint16u\tstatus  word\n# flag next\nint8u status flag\n";

// A body of the given length field whose payload starts 34 12 05 ...
std::vector<std::uint8_t> statusBody(int length)
{
    // The payload size is length - kMinBodyLength, filled with 0xEE, so callers pass at least
    // kMinBodyLength. Little-endian 34 12 reads as word 4660 (0x1234) and 05 as flag 5.
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(length - frame::kMinBodyLength), 0xEE);
    // Shorter payloads keep only the filler bytes.
    if (payload.size() >= 3) {
        payload[0] = 0x34;
        payload[1] = 0x12;
        payload[2] = 0x05;
    }
    return testkit::bodyBytes(0xA209, 0, payload);
}

} // namespace

class TestDevParser : public QObject
{
    Q_OBJECT

private slots:
    void definitionFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("payloadSize");
        QTest::addColumn<QString>("message");
        QTest::newRow("hex id, comments, blanks") << kStatusDefinition << true << 0xA209 << 3 << "";
        QTest::newRow("decimal id") << QByteArray("id 41481\nint16u status word\nint8u status flag") << true << 0xA209
                                    << 3 << "";
        // Without an id line the id is 0, and double + float give 12 bytes. A later id line
        // replaces an earlier one, and the words after the number are ignored.
        QTest::newRow("no id line") << QByteArray("double a b\nfloat a c\n") << true << 0 << 12 << "";
        QTest::newRow("later id wins") << QByteArray("id 1\nid 2 extra\nint64s a b\n") << true << 2 << 8 << "";
        // A field line with two words or an unknown type such as float32 fails with a message, and
        // no size is recorded.
        QTest::newRow("two words") << QByteArray("id 5\nint8u status\n") << false << 5 << 0
                                   << "Command error -> int8u status\n";
        QTest::newRow("printer's float name")
            << QByteArray("id 5\nfloat32 a b\n") << false << 5 << 0 << "Unknown type float32\n";
    }
    void definitionFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, loaded);
        QFETCH(int, id);
        QFETCH(int, payloadSize);
        QFETCH(QString, message);
        QTemporaryDir dir;
        opu::DevModel model;
        opu::DevParser parser(&model);
        testkit::StdoutCapture out;
        QCOMPARE(parser.addParser(devtest::writeFile(dir, "def.txt", file)), loaded);
        QCOMPARE(out.finish(), message);
        if (loaded)
            QCOMPARE(parser.payloadSizes(), (std::map<std::uint16_t, int>{{std::uint16_t(id), payloadSize}}));
        else
            QVERIFY(parser.payloadSizes().empty());
    }

    // A missing file or a directory fails without printing, even with a null model.
    void unreadableFileIsAFailure()
    {
        QTemporaryDir dir;
        opu::DevParser parser(nullptr);
        testkit::StdoutCapture out;
        QVERIFY(!parser.addParser(dir.filePath("absent.txt").toStdString()));
        QVERIFY(!parser.addParser(dir.path().toStdString())); // a folder
        QCOMPARE(out.finish(), QString());
    }

    // Reloading id 7 replaces its size (1 becomes 4), and the failing third file leaves the 4 in
    // place.
    void faultyFileKeepsTheEarlierDefinition()
    {
        QTemporaryDir dir;
        opu::DevParser parser(nullptr);
        QVERIFY(parser.addParser(devtest::writeFile(dir, "a.txt", "id 7\nint8u a b\n")));
        QVERIFY(parser.addParser(devtest::writeFile(dir, "b.txt", "id 7\nint32u a b\n")));
        QCOMPARE(parser.payloadSizes().at(7), 4);
        testkit::StdoutCapture out;
        QVERIFY(!parser.addParser(devtest::writeFile(dir, "c.txt", "id 7\nint24 a b\n")));
        QCOMPARE(parser.payloadSizes().at(7), 4);
    }

    // The payload ends at body offset L-5: a 3-byte definition needs L >= 33.
    void decodesOnlyWhenThePayloadHoldsEveryField_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("28") << 28 << false;
        QTest::newRow("32: the trailer is no field") << 32 << false;
        QTest::newRow("33") << 33 << true;
        QTest::newRow("40") << 40 << true;
    }
    void decodesOnlyWhenThePayloadHoldsEveryField()
    {
        QFETCH(int, length);
        QFETCH(bool, decoded);
        QTemporaryDir dir;
        opu::DevModel model;
        testkit::FakeDevIo link;
        opu::DevParser parser(&model);
        link.addListener(&parser);
        QVERIFY(parser.addParser(devtest::writeFile(dir, "def.txt", kStatusDefinition)));

        // The buffer is never smaller than kMinBodyLength. Only the length field in its first two
        // bytes takes the row's value, so row 28 claims less than the buffer holds.
        std::vector<std::uint8_t> body = statusBody(std::max(length, frame::kMinBodyLength));
        writeLe16(body.data(), static_cast<std::uint16_t>(length));
        link.injectBody(body);
        QCOMPARE(bool(model.find(L"status", L"word")), decoded);
        QCOMPARE(bool(model.find(L"status", L"flag")), decoded);
        if (decoded) {
            QCOMPARE(model.value(L"status", L"word").toText(), std::wstring(L"4660"));
            QCOMPARE(model.value(L"status", L"word").type, int(int16u));
            QCOMPARE(model.value(L"status", L"flag").toText(), std::wstring(L"5"));
        }
    }

    // Frame 0xA203 has no definition and the opened event carries no frame, so the model stays
    // empty.
    void otherIdsAndEventsAreIgnored()
    {
        QTemporaryDir dir;
        opu::DevModel model;
        testkit::FakeDevIo link;
        opu::DevParser parser(&model);
        link.addListener(&parser);
        QVERIFY(parser.addParser(devtest::writeFile(dir, "def.txt", kStatusDefinition)));
        link.injectFrame(0xA203, 0, {1, 2, 3, 4});
        link.injectOpened();
        QVERIFY(model.values().empty());
    }

    void echoPrintsThreeColumns()
    {
        QTemporaryDir dir;
        opu::DevModel model;
        opu::DevParser parser(&model);
        QVERIFY(parser.addParser(devtest::writeFile(dir, "def.txt", kStatusDefinition)));
        parser.setEcho(true);
        std::vector<std::uint8_t> body = statusBody(33);
        // The event holds a pointer into body, which must stay alive while onEvent runs.
        DevEvent event{DevEventFrame, body.data()};
        testkit::StdoutCapture out;
        parser.onEvent(&event);
        // Each decoded field prints group, name and value, each left-aligned in 20 columns, one
        // line per field in file order.
        QCOMPARE(out.finish(), QStringLiteral("%1%2%3\n%4%5%6\n")
                                   .arg("status", -20)
                                   .arg("word", -20)
                                   .arg("4660", -20)
                                   .arg("status", -20)
                                   .arg("flag", -20)
                                   .arg("5", -20));
    }
};

QTEST_GUILESS_MAIN(TestDevParser)
#include "test_dev_parser.moc"
