// The parameter table: loading and dumping its text form, lookups, and the device table query.
#include "core/protocol/table_text.h"
#include "link/frame_codec.h"
#include "params/command_table.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

using opu::QCommandTable;
using testkit::StdoutCapture;

namespace {

const QString kShipped = QStringLiteral(":/Config/cmdTable.txt");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A table entry record as the controller sends it after the result byte.
std::vector<std::uint8_t> entryPayload(std::uint16_t type, std::uint16_t size, std::uint16_t attribute,
                                       std::uint32_t min, std::uint32_t max, std::uint32_t def, const std::string& name,
                                       bool terminate = true)
{
    std::vector<std::uint8_t> payload{0}; // result byte
    testkit::appendLe16(payload, type);
    testkit::appendLe16(payload, size);
    testkit::appendLe16(payload, attribute);
    testkit::appendLe32(payload, min);
    testkit::appendLe32(payload, max);
    testkit::appendLe32(payload, def);
    payload.insert(payload.end(), name.begin(), name.end());
    if (terminate)
        payload.push_back(0);
    return payload;
}

// The table-entry requests written so far: their sequence numbers.
std::vector<int> requestedIndexes(const testkit::FakeDevIo& link)
{
    std::vector<int> out;
    for (const auto& frame : link.written()) {
        if (frame.command == 0xA200 && frame.payload.size() == 2 && readLe16(frame.payload.data()) == frame.sequence)
            out.push_back(frame.sequence);
    }
    return out;
}

} // namespace

class TestCommandTable : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeTable(const QByteArray& text)
    {
        static int n = 0;
        const QString path = m_dir.filePath(QStringLiteral("table%1.txt").arg(++n));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        return path;
    }

private slots:
    void shippedTable()
    {
        QCommandTable table;
        StdoutCapture capture;
        QCOMPARE(table.loadConfig(kShipped), 345);
        const QString out = capture.finish();
        QVERIFY(out.startsWith(QStringLiteral("Loading config file : :/Config/cmdTable.txt \n")));
        QVERIFY(out.contains(QStringLiteral("Load config OK, size = 345")));

        QCOMPARE(table.indexOf("global.status"), 1);
        QCOMPARE(table.typeOf(1), 10);
        QCOMPARE(table.sizeOf(1), 8);
        QCOMPARE(table.indexOf("fix_send_index[47]_0"), 52);
        const opu::CommandRange range = table.rangeOf("g_config.system_command.reverse_input_0");
        QCOMPARE(range.min, 0u);
        QCOMPARE(range.max, 4294967295u);
        QCOMPARE(range.def, 4294967286u);
        QCOMPARE(table.rangeOf(std::string("g_config.voltage.calibrate_scale_0"))[2], 100);
        QCOMPARE(table.attributeOf(287), 3);
        QCOMPARE(table.nameOf(344), std::string("g_config.reserved.placeholder_344_0"));
    }

    // Load then dump gives the shipped bytes back.
    void loadDumpRoundTrip()
    {
        QCommandTable table;
        QCOMPARE(table.loadConfig(kShipped), 345);
        const QString dumped = m_dir.filePath(QStringLiteral("dump.txt"));
        QVERIFY(table.dumpConfig(dumped));
        QCOMPARE(readAll(dumped), readAll(kShipped));
        // A target that cannot be written is reported, not claimed as done.
        QVERIFY(!table.dumpConfig(m_dir.filePath(QStringLiteral("missing/dir/dump.txt"))));
    }

    void loadEdgeCases()
    {
        QCommandTable table;
        const QByteArray header = ";index\tid\tsize\tattribute\tmin\tmax\tdefault\tname\r\n";
        {
            StdoutCapture capture;
            QCOMPARE(table.loadConfig(writeTable(header)), 0);
            QVERIFY(capture.finish().contains(QStringLiteral("Load config OK, size = 0")));
        }
        // An unknown type is left out and the rows after it load; so does every malformed row.
        QCOMPARE(table.loadConfig(writeTable(header + "0\t11\t1\t1\t0\t1\t0\tbad_type_0\r\n"
                                                      "0\t0\t1\t1\t0\tx\t0\tbad_number_0\r\n"
                                                      "0\t0\t1\t1\t0\t1\r\n"
                                                      "short\r\n"
                                                      "65536\t0\t1\t1\t0\t1\t0\twide_index_0\r\n"
                                                      "0\t0\t-1\t1\t0\t1\t0\tnegative_size_0\r\n"
                                                      "0\t0\t1\t70000\t0\t1\t0\twide_attribute_0\r\n"
                                                      "0\t0\t1\t1\t0\t1\t0\tgood_0\r\n")),
                 1);
        QCOMPARE(table.indexOf("good_0"), 0);
        QCOMPARE(table.nameOf(0), std::string("good_0"));
        // LF line ends and runs of blanks load too; trailing blanks stay in the name.
        QCOMPARE(table.loadConfig(writeTable("0  0 1 1   0 1 0   padded_0  \n1\t0\t1\t1\t0\t1\t0\tplain_0")), 2);
        QCOMPARE(table.nameOf(0), std::string("padded_0  "));
        QCOMPARE(table.typeOf(std::string("padded_0")), -1);
        QCOMPARE(table.nameOf(1), std::string("plain_0"));
        // Doubled carriage returns (a file converted twice) are line end, not name, on load and on a dump loaded again.
        const QByteArray doubled = "0\t0\t1\t1\t0\t1\t0\tcr_0\r\r\r\n";
        QCOMPARE(parseTableText(doubled.toStdString()).at(0).name, std::string("cr_0"));
        QCOMPARE(table.loadConfig(writeTable(doubled)), 1);
        QCOMPARE(table.nameOf(0), std::string("cr_0"));
        // A name of 256 characters is refused, 255 are kept.
        const QByteArray longName(256, 'n');
        QCOMPARE(table.loadConfig(writeTable("0\t0\t1\t1\t0\t1\t0\t" + longName + "\n0\t0\t1\t1\t0\t1\t0\t" +
                                             longName.left(255) + "\n")),
                 1);
        QCOMPARE(table.nameOf(0).size(), std::size_t(255));
    }

    // The loader and the text parser read the same rows from the same bytes: a carriage return ends a line only
    // before its line feed (or the end of the text); anywhere else it is part of the line.
    void loaderAgreesWithParser_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("carriage returns before a row") << QByteArray("\r\r0\t0\t1\t45\t29\t4\t0\tcfg\x1c") << 0;
        QTest::newRow("carriage return between fields") << QByteArray("0\t0\r\t1\t1\t0\t1\t0\tx_0\r\n") << 0;
        QTest::newRow("carriage return inside a name") << QByteArray("0\t0\t1\t1\t0\t1\t0\tin\rside_0\r\n") << 1;
        QTest::newRow("carriage returns ending lines")
            << QByteArray("0\t0\t1\t1\t0\t1\t0\tcr_0\r\r\r\n1\t0\t1\t1\t0\t1\t0\tlast_0\r") << 2;
    }
    void loaderAgreesWithParser()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, rows);
        const std::vector<TableRow> parsed = parseTableText(text.toStdString());
        QCOMPARE(int(parsed.size()), rows);
        QCommandTable table;
        QCOMPARE(table.loadConfig(writeTable(text)), rows);
        for (const TableRow& row : parsed)
            QCOMPARE(table.nameOf(row.info.index), row.name);
    }

    void duplicateNames()
    {
        QCommandTable table;
        QCOMPARE(table.loadConfig(writeTable("0\t0\t1\t1\t0\t1\t0\tsame_0\n1\t5\t2\t1\t0\t9\t0\tsame_0\n")), 2);
        QCOMPARE(table.count(), 2);
        QCOMPARE(table.nameOf(0), std::string("null")); // the first line's index no longer answers
        QCOMPARE(table.nameOf(1), std::string("same_0"));
        QCOMPARE(table.typeOf(1), 5);
        // Two names on one index: the one that sorts last answers.
        table.addCommand("b_0", new CommandInfo{1, 0, 1, 1, 0, 1, 0});
        QCOMPARE(table.nameOf(1), std::string("same_0"));
        table.addCommand("z_0", new CommandInfo{1, 0, 1, 1, 0, 1, 0});
        QCOMPARE(table.nameOf(1), std::string("z_0"));
        table.addCommand("", new CommandInfo{}); // ignored
        QCOMPARE(table.count(), 4);
    }

    void notFoundAnswers()
    {
        QCommandTable table;
        QSignalSpy errors(&table, &QCommandTable::CmdTableError);
        QCOMPARE(table.loadConfig(writeTable("0\t0\t0\t1\t0\t1\t0\tzero_size_0\n1\t0\t1\t9\t3\t4\t5\tlast_0\n")), 2);
        {
            StdoutCapture capture;
            QCOMPARE(table.indexOf("missing_0"), 0xFFFF);
            QVERIFY(capture.finish().contains(QStringLiteral("Command name [missing_0] not found !!!")));
        }
        QCOMPARE(errors.takeFirst().at(0).toInt(), 0xFFFF);
        QCOMPARE(table.sizeOf(0), -1); // a zero size does not answer by index
        QCOMPARE(errors.takeFirst().at(0).toInt(), -1);
        QCOMPARE(table.sizeOf(std::string("zero_size_0")), 0);
        // Index equal to the count.
        QCOMPARE(table.nameOf(2), std::string("null"));
        QCOMPARE(table.attributeOf(2), 0);
        QCOMPARE(table.typeOf(2), -1);
        QCOMPARE(table.rangeOf(2).max, 0u);
        QCOMPARE(table.rangeOf(1).max, 4u);
        QVERIFY(errors.isEmpty());
        // A file that cannot be opened empties the table.
        StdoutCapture capture;
        QCOMPARE(table.loadConfig(m_dir.filePath(QStringLiteral("absent.txt"))), 0);
        QVERIFY(capture.finish().contains(QStringLiteral("Config file open error !\n")));
        QCOMPARE(table.count(), 0);
    }

    // The device query: entries arrive one by one; an empty entry ends the table.
    void deviceQuery()
    {
        testkit::FakeDevIo link;
        QCommandTable table;
        link.addListener(&table);
        QSignalSpy finished(&table, &QCommandTable::queryAllCommandFinished);
        table.loadConfig(kShipped);

        table.queryAllCommand();
        QVERIFY(table.isLoading());
        QCOMPARE(table.count(), 0);
        QCOMPARE(table.indexOf("global.status"), 0xFFFF);
        QCOMPARE(requestedIndexes(link), std::vector<int>{0});

        link.injectFrame(0xA201, 0, entryPayload(1, 2, 1, 0, 5000, 0, "first_0"));
        QTRY_COMPARE(requestedIndexes(link), (std::vector<int>{0, 1}));
        // Another sequence number is ignored.
        link.injectFrame(0xA201, 0, entryPayload(0, 1, 1, 0, 1, 0, "stale_0"));
        link.injectFrame(0xA201, 1, entryPayload(10, 8, 0, 0, 0, 0, "raw_0"));
        QTRY_COMPARE(requestedIndexes(link), (std::vector<int>{0, 1, 2}));
        link.injectFrame(0xA201, 2, {0}); // L = 31: end of table
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 2);
        QVERIFY(!table.isLoading());
        QCOMPARE(table.nameOf(0), std::string("first_0"));
        QCOMPARE(table.sizeOf(1), 8);
        QCOMPARE(table.typeOf(std::string("stale_0")), -1);
    }

    // Malformed entries are refused and asked for again; the records stay as they were.
    void deviceQueryRejectsMalformedEntries_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("payload");
        QTest::newRow("head cut short") << std::vector<std::uint8_t>{0, 1, 0, 2, 0, 1, 0};
        QTest::newRow("no terminator") << entryPayload(0, 1, 1, 0, 1, 0, "open_0", false);
        QTest::newRow("empty name") << entryPayload(0, 1, 1, 0, 1, 0, "");
        QTest::newRow("name too long") << entryPayload(0, 1, 1, 0, 1, 0, std::string(256, 'n'));
        // Names a table dump could not write as one line that reads back the same.
        QTest::newRow("line break in the name") << entryPayload(0, 1, 1, 0, 1, 0, "two\nlines_0");
        QTest::newRow("carriage return at the end") << entryPayload(0, 1, 1, 0, 1, 0, "name_0\r");
        QTest::newRow("leading blank") << entryPayload(0, 1, 1, 0, 1, 0, "\tname_0");
    }
    void deviceQueryRejectsMalformedEntries()
    {
        QFETCH(std::vector<std::uint8_t>, payload);
        testkit::FakeDevIo link;
        QCommandTable table;
        link.addListener(&table);
        table.queryAllCommand();
        link.injectFrame(0xA201, 0, payload);
        QCOMPARE(table.count(), 0);
        // Asked again after the retry interval.
        QTRY_COMPARE_WITH_TIMEOUT(requestedIndexes(link), (std::vector<int>{0, 0}), 2000);
        link.injectFrame(0xA201, 0, entryPayload(0, 1, 1, 0, 1, 0, "good_0"));
        QCOMPARE(table.count(), 1);
        table.stopQuery();
    }

    // Without replies an entry is sent six times, 500 ms apart, and the query ends without its signal.
    void deviceQueryGivesUp()
    {
        testkit::FakeDevIo link;
        QCommandTable table;
        link.addListener(&table);
        QSignalSpy finished(&table, &QCommandTable::queryAllCommandFinished);
        table.queryAllCommand();
        QTRY_VERIFY_WITH_TIMEOUT(!table.isLoading(), 5000);
        QCOMPARE(requestedIndexes(link), std::vector<int>(6, 0));
        QTest::qWait(700); // no seventh send
        QCOMPARE(requestedIndexes(link).size(), std::size_t(6));
        QVERIFY(finished.isEmpty());
    }

    void deviceQueryStopsOnClosedPortAndLoops()
    {
        testkit::FakeDevIo link;
        QCommandTable table;
        link.addListener(&table);
        QSignalSpy finished(&table, &QCommandTable::queryAllCommandFinished);
        table.queryAllCommand();
        link.injectClosed();
        QVERIFY(!table.isLoading());
        QTest::qWait(700); // no send after the close
        QCOMPARE(requestedIndexes(link).size(), std::size_t(1));

        // With the loop switch the end of the table starts the next pass; the records stay.
        link.clearWritten();
        table.loopQuery = true;
        table.queryAllCommand();
        link.injectFrame(0xA201, 0, entryPayload(0, 1, 1, 0, 1, 0, "a_0"));
        QTRY_COMPARE(requestedIndexes(link), (std::vector<int>{0, 1}));
        link.injectFrame(0xA201, 1, {0});
        QTRY_COMPARE(requestedIndexes(link), (std::vector<int>{0, 1, 0}));
        QVERIFY(table.isLoading());
        QVERIFY(finished.isEmpty());
        table.loopQuery = false;
        table.stopQuery();
        QCOMPARE(table.typeOf(std::string("a_0")), 0);
    }

    // Lookups on one thread while another replaces records (as a device query does on the listener thread).
    void lookupsWhileRecordsChange()
    {
        QCommandTable table;
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int round = 0; round < 200; ++round) {
                for (std::uint16_t i = 0; i < 20; ++i)
                    table.addCommand("p" + std::to_string(i), new CommandInfo{i, 1, 2, 1, 0, 9, 1});
            }
            done = true;
        });
        std::size_t seen = 0;
        while (!done) {
            for (unsigned short i = 0; i < 20; ++i) {
                seen += table.nameOf(i).size();
                seen += static_cast<std::size_t>(table.rangeOf(i).max);
            }
        }
        writer.join();
        QVERIFY(seen > 0);
        QCOMPARE(table.nameOf(3), std::string("p3"));
    }
};

QTEST_GUILESS_MAIN(TestCommandTable)
#include "test_command_table.moc"
