/*
 * Checks that DevScript turns the "begin data" section of a script file into exactly one frame on
 * the current dev link, and that it refuses bad scripts without sending anything. initTestCase
 * installs a FakeDevIo as the process-wide link and turns the frame checksum off, so recorded
 * bytes match the fields as built; cleanupTestCase undoes both. Each case writes its script into a
 * temporary file and runs it while stdout is captured, then reads the frames the fake link
 * recorded. The data rows fix the layout rules: little-endian fields, how null padding counts,
 * model lookups, and the 4096-byte limit.
 */
#include "devtools/core/dev_model.h"
#include "devtools/core/dev_script.h"
#include "link/frame_codec.h"
#include "tests/devtools/temp_files.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/stdout_capture.h"

#include <QTest>

// Registers the byte vector as a metatype so QTest::addColumn and QFETCH can carry the expected
// frames as a column.
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

class TestDevScript : public QObject
{
    Q_OBJECT

private:
    // Records every frame written to it and is shared by all test functions. It stays the current
    // dev link from initTestCase to cleanupTestCase.
    testkit::FakeDevIo m_link;

    // Runs a script with the checksum switch off, so the frame goes out exactly as built.
    bool run(opu::DevScript& script, const QByteArray& text, QString* printed = nullptr)
    {
        // The script file lives in this directory, so it must outlive runFile; the directory is
        // removed when run returns.
        QTemporaryDir dir;
        // Clearing here as well as in init lets a test call run more than once and still see only
        // the last script's frames.
        m_link.clearWritten();
        // Capture starts before runFile so messages such as "Script Error" lines and "create
        // command fail!" land in the returned text.
        testkit::StdoutCapture out;
        const bool ok = script.runFile(devtest::writeFile(dir, "script.txt", text));
        const QString output = out.finish();
        if (printed)
            *printed = output;
        return ok;
    }

private slots:
    void initTestCase()
    {
        opu::setCurrentDevIo(&m_link);
        // With the checksum off, the expected vectors hold only the bytes the script fields
        // produce.
        frameCrcEnabled = 0;
    }
    void init() { m_link.clearWritten(); }
    void cleanupTestCase()
    {
        opu::setCurrentDevIo(nullptr);
        // Turns the checksum back on so code that runs later in the process sees the normal
        // setting.
        frameCrcEnabled = 1;
    }

    void buildsFrames_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<std::vector<std::uint8_t>>("frame");
        // The length function writes the section's total size, including its own field: 2 + 1 + 1
        // = 4, stored little-endian as 04 00.
        QTest::newRow("length and constants")
            << QByteArray("begin data\nint16u len func length\nint8u one const 1\nint8u two const 0x2\nend\n")
            << std::vector<std::uint8_t>{0x04, 0x00, 0x01, 0x02};
        // Lines outside a data section and inside "begin modify" add nothing. A leading tab, extra
        // spaces, CR LF, ";" comments and blank lines are all accepted, and "end data" closes the
        // section, so z is dropped and only 0x7F is sent.
        QTest::newRow("outside lines and modify section do nothing")
            << QByteArray("int8u x const 9\nbegin modify\nint8u y const 8\nend\n"
                          "\tbegin   data \r\n; comment\n\n  int8u a const 0x7F\nend data\nint8u z const 5\n")
            << std::vector<std::uint8_t>{0x7F};
        // The count is taken as is on an int8u: four zero bytes. This section has no "end" line
        // and is still sent.
        QTest::newRow("null int8u 4 takes 4") << QByteArray("begin data\nint8u pad null 4\nint8u e const 1\n")
                                              << std::vector<std::uint8_t>{0, 0, 0, 0, 1};
        // The count does not scale with the width: the same count of 4 on an int16u gives five
        // zero bytes, not four or eight.
        QTest::newRow("null int16u 4 takes 5") << QByteArray("begin data\nint16u pad null 4\nint8u e const 1\n")
                                               << std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1};
        // A count of 0 falls back to the type's width, here two zero bytes.
        QTest::newRow("null 0 takes the width")
            << QByteArray("begin data\nint16u pad null 0\nint8u e const 1\n") << std::vector<std::uint8_t>{0, 0, 1};
        // A count that is not a number also falls back to the width.
        QTest::newRow("null word takes the width")
            << QByteArray("begin data\nint16u pad null x\nint8u e const 1\n") << std::vector<std::uint8_t>{0, 0, 1};
        // A model lookup that finds nothing still takes its two bytes as zeros, and the script
        // succeeds.
        QTest::newRow("absent model value stays zero")
            << QByteArray("begin data\nint16u v value nowhere none\nint8u e const 1\n")
            << std::vector<std::uint8_t>{0, 0, 1};
        // Reads header/ackid, which buildsFrames sets to 0xA203, and writes it little-endian as 03
        // A2.
        QTest::newRow("model value") << QByteArray("begin data\nint16u v value header ackid\n")
                                     << std::vector<std::uint8_t>{0x03, 0xA2};
        // The int64u value 0x11223344 goes into a one-byte field, so only its low byte 0x44 is
        // kept; the trailing null 0 adds two zeros.
        QTest::newRow("wide model value gives its low bytes")
            << QByteArray("begin data\nint8u v value wide big\nint16u pad null 0\n")
            << std::vector<std::uint8_t>{0x44, 0, 0};
        // A function other than length, crc_16 here, writes zeros of the field's width while the
        // checksum is off.
        QTest::newRow("other func stays zero")
            << QByteArray("begin data\nint16u c func crc_16\nint8u e const 1\n") << std::vector<std::uint8_t>{0, 0, 1};
    }
    void buildsFrames()
    {
        QFETCH(QByteArray, script);
        QFETCH(std::vector<std::uint8_t>, frame);
        opu::DevModel model;
        // Seeds the two model entries that the "model value" rows read. Rows that use other names
        // are unaffected.
        model.setValue(L"header", L"ackid", DevValue::ofInt16u(0xA203));
        DevValue big;
        // Builds an int64u value wider than the int8u field it is written into.
        big.type = int64u;
        big.assignInt(0x11223344);
        model.setValue(L"wide", L"big", big);
        opu::DevScript runner(&model);
        QVERIFY(run(runner, script));
        const auto written = m_link.written();
        // A script that is accepted always yields exactly one frame.
        QCOMPARE(written.size(), std::size_t(1));
        QCOMPARE(written[0].bytes, frame);
    }

    void refusedScriptsSendNothing_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("printed");
        QTest::newRow("bad type, line numbers count blanks and comments")
            << QByteArray("; head\n\nbegin data\nint8u a const 1\nint24 b const 2\n")
            << "Script Error [   5] : int24 b const 2\ncreate command fail!\n";
        // A section closed before any field is refused, and fields after "end" do not rescue it.
        QTest::newRow("empty data section")
            << QByteArray("begin data\nend\nint8u a const 1\n") << "create command fail!\n";
        // An empty file prints only the failure line, with no Script Error.
        QTest::newRow("empty file") << QByteArray() << "create command fail!\n";
        // A single field above 4096 bytes is refused.
        QTest::newRow("field over 4096") << QByteArray("begin data\nint8u pad null 4097\n") << "create command fail!\n";
        // A count too large for any integer is refused rather than wrapped.
        QTest::newRow("count that overflows")
            << QByteArray("begin data\nint32u pad null 99999999999999999999\n") << "create command fail!\n";
        // Both lines would fill one place: the wider constant would spill into the field after it.
        QTest::newRow("a name used twice")
            << QByteArray("begin data\nint32u a const 0x11223344\nint8u a null 1\nint8u b null 1\n")
            << "Script Error [   3] : int8u a null 1\ncreate command fail!\n";
        // The fields total 4000 + 96 + 1 = 4097 bytes, one past the 4096 limit;
        // largestSectionIsSent shows that 4096 itself passes.
        QTest::newRow("section over 4096")
            << QByteArray("begin data\nint8u a null 4000\nint8u b null 96\nint8u c const 1\n")
            << "create command fail!\n";
    }
    void refusedScriptsSendNothing()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, printed);
        // No model is needed, because none of these scripts reads a model value.
        opu::DevScript runner(nullptr);
        QString output;
        QVERIFY(!run(runner, script, &output));
        // The printed text is compared exactly, so every extra line or change of format fails the
        // row.
        QCOMPARE(output, printed);
        QVERIFY(m_link.written().empty());
    }

    void largestSectionIsSent()
    {
        opu::DevScript runner(nullptr);
        // 4095 + 1 = 4096 bytes, the largest section that is still sent; with the checksum off the
        // frame has just these bytes.
        QVERIFY(run(runner, "begin data\nint8u a null 4095\nint8u c const 1\n"));
        QCOMPARE(m_link.written().at(0).bytes.size(), std::size_t(4096));
    }

    void unreadableScriptIsSilent()
    {
        opu::DevScript runner(nullptr);
        testkit::StdoutCapture out;
        // A file that cannot be read returns false and prints nothing, unlike a refused script,
        // which prints "create command fail!".
        QVERIFY(!runner.runFile("/nonexistent/script.txt"));
        QCOMPARE(out.finish(), QString());
        QVERIFY(m_link.written().empty());
    }
};

// Runs on a QCoreApplication, because no widgets are made.
QTEST_GUILESS_MAIN(TestDevScript)
#include "test_dev_script.moc"
