// The configuration transfer without its dialog: the file an export writes, the checks on a file to import, the
// values an import writes and how it counts the controller's acknowledgements within its wait.
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/config_file.h"
#include "params/config_transfer.h"
#include "params/value_cache.h"
#include "tests/kit/fake_link_state.h"
#include "tests/kit/stdout_capture.h"
#include "tests/params/config_kit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace configkit;
using opu::ConfigTransfer;
using opu::GlobalDataCache;

using Results = QMap<QString, int>;

// Qt Test case for opu::ConfigTransfer run against a Stage from the config kit. The members below
// are references into that stage, so each test can set the echoing device's replies and then read
// back what it wrote. init resets the stage before every test function and every data row.
class TestConfigTransfer : public QObject
{
    Q_OBJECT

private:
    // Fields are initialised in declaration order, so the stage must come first: the three
    // references below bind to its members, and moving it lower would bind them to a stage not yet
    // constructed.
    Stage m_stage;
    opu::QCommandTable& m_table = m_stage.table;
    testkit::FakeLinkState& m_link = m_stage.link;
    EchoingDevIo& m_dev = m_stage.dev;
    // A process-wide singleton, so every test shares it. The import tests clear its queued
    // commands at their end, so that one row's writes do not reach the next.
    GlobalDataCache* m_cache = GlobalDataCache::instance();
    // Holds every file the tests write. Names such as load.t6.cfg are rewritten on each row, and
    // the folder and its files go away when the test object is destroyed.
    QTemporaryDir m_dir;

    // Joins a file name to the temporary folder. The export test joins its data column itself, so
    // that one row can point into folders that do not exist.
    QString path(const char* name) { return m_dir.filePath(QLatin1String(name)); }

    // Takes the first argument of each recorded emission as an int, in emission order. A spy on
    // progressChanged then becomes a list such as {1, 50, 100} that can be compared whole.
    static QList<int> progressOf(const QSignalSpy& spy)
    {
        QList<int> out;
        for (const QList<QVariant>& arguments : spy)
            out << arguments.at(0).toInt();
        return out;
    }

    // The names in each write frame, in the order written; a frame the writer sent again (unanswered) counts once.
    QStringList writeFrames()
    {
        QStringList out;
        // Only frames with command 0xA204 are read. Every other frame the device saw is skipped.
        for (const auto& frame : m_dev.written()) {
            if (frame.command != 0xA204)
                continue;
            QStringList names;
            // Each entry is a little-endian 16-bit table index followed by that parameter's value
            // bytes. The test at + 2 <= size stops before a tail too short to hold an index: a
            // 5-byte payload with one 2-byte value moves at to 4, and 4 + 2 > 5 ends the loop.
            for (std::size_t at = 0; at + 2 <= frame.payload.size();) {
                const std::uint16_t index = readLe16(frame.payload.data() + at);
                names << QString::fromStdString(m_table.nameOf(index));
                // The value bytes are skipped by the table's width for that index. If the table
                // and the writer disagreed on a size, the next index would be read from the wrong
                // bytes.
                at += 2 + static_cast<std::size_t>(m_table.sizeOf(index));
            }
            // Frames are deduplicated by their joined names. A re-sent frame collapses into one
            // entry, and so do two distinct frames that carry the same names.
            if (!out.contains(names.join(u',')))
                out << names.join(u',');
        }
        return out;
    }

private slots:
    // Starts the stage once for the whole case. If it cannot start, every test is failed.
    void initTestCase() { QVERIFY(m_stage.start(this)); }
    void cleanupTestCase() { m_stage.stop(); }
    void init() { m_stage.reset(); }

    // The file holds the cached values marked for configuration files, this program's product and version, the
    // firmware the cache knows, the author and the description; a place that cannot be written fails.
    void exportWritesTheCachedValues_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QList<int>>("progress");
        // A successful export emits 1, 50 and 100. The failing row also reaches 50, then emits 0
        // where 100 would be.
        QTest::newRow("written") << QStringLiteral("export.t6.cfg") << true << QList<int>{1, 50, 100};
        QTest::newRow("no such folder") << QStringLiteral("no/such/folder/x.t6.cfg") << false << QList<int>{1, 50, 0};
    }
    void exportWritesTheCachedValues()
    {
        QFETCH(QString, file);
        QFETCH(bool, written);
        QFETCH(QList<int>, progress);
        // Fills the cache first, so the 196 values counted below are present. The following
        // setValue then overrides just one of them.
        cacheEveryExportedValue();
        const std::int16_t gain = 140;
        // Gives one value a known content, so the inflated payload can be searched for the exact
        // line basic_pitch_0,140.
        m_cache->setValue("g_config.control.basic_pitch_0", &gain);
        ConfigTransfer transfer;
        QSignalSpy progressSpy(&transfer, &ConfigTransfer::progressChanged);
        // The exporter prints its count to stdout. Both rows expect the same line, so the count is
        // printed even when the file cannot be written.
        testkit::StdoutCapture out;
        const QString target = m_dir.filePath(file);
        // A non-ASCII description checks that the text survives the write and read round trip
        // unchanged.
        QCOMPARE(transfer.exportFile(target, QStringLiteral("pilot"), QStringLiteral("描述")), written);
        QCOMPARE(out.finish(), QStringLiteral("Export data count = 196 \n"));
        QCOMPARE(progressOf(progressSpy), progress);
        QCOMPARE(QFile::exists(target), written);
        if (!written)
            return;

        configfile::Contents contents;
        QVERIFY(configfile::read(target, contents));
        QCOMPARE(contents.header.productId, 1u);
        QCOMPARE(contents.header.appVersion, GlobalCfg::instance()->version);
        QCOMPARE(contents.header.firmwareVersion, ConfigTransfer::controllerFirmware());
        QCOMPARE(contents.author, QStringLiteral("pilot"));
        QCOMPARE(contents.description, QStringLiteral("描述"));
        // The payload is stored compressed. Once inflated, it must equal exactly what buildPayload
        // makes from the cache, so the export adds no lines and drops none.
        const QByteArray text = configfile::uncompressBlock(contents.payload);
        QCOMPARE(text, configfile::buildPayload(m_cache->values()));
        QVERIFY(text.contains("g_config.control.basic_pitch_0,140\n"));
    }

    // What an export would miss of the connected controller: nothing is counted while the link is down.
    void exportCompleteness_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("missing");
        QTest::newRow("link down") << false << 5 << 0;
        QTest::newRow("everything read") << true << 0 << 0;
        QTest::newRow("two unread") << true << 2 << 2;
    }
    void exportCompleteness()
    {
        QFETCH(bool, connected);
        QFETCH(int, unread);
        QFETCH(int, missing);
        m_dev.injectOpened(); // a new connection: what the cache holds is from before it
        // The row's unread count is passed on to the fill. With the link up, the "two unread" row
        // expects missing to be 2 out of 196.
        cacheEveryExportedValue(static_cast<std::size_t>(unread));
        m_link.connected = connected;
        const ConfigTransfer::Completeness completeness = ConfigTransfer().exportCompleteness();
        QCOMPARE(completeness.connected, connected);
        QCOMPARE(completeness.missing, missing);
        // total stays 196 in every row, including the link-down row, where missing is 0 even
        // though 5 values are unread.
        QCOMPARE(completeness.total, 196);
    }

    // Only a file that reads whole, matches its digest and inflates can be imported; another product or version
    // loads but is told apart. A file that fails leaves nothing to import, also after a good one.
    void loadChecksTheFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<quint32>("product");
        QTest::addColumn<bool>("inflates"); // false: a sound digest over a payload whose size field is damaged
        QTest::addColumn<int>("flip");      // the byte to change, or -1
        QTest::addColumn<int>("cut");       // the length to keep, -1 all, -2 no file
        QTest::addColumn<bool>("loaded");
        const QByteArray line("g_config.engine.idle_level_0,2\n");
        QTest::newRow("sound") << line << 1u << true << -1 << -1 << true;
        QTest::newRow("another product") << line << 7u << true << -1 << -1 << true;
        QTest::newRow("no values") << QByteArray() << 1u << true << -1 << -1 << true;
        // Flips bit 4 of byte 33; the row name places that byte in the payload, so the stored
        // digest no longer matches.
        QTest::newRow("flipped payload byte") << line << 1u << true << 33 << -1 << false;
        QTest::newRow("flipped digest byte") << line << 1u << true << 16 << -1 << false;
        QTest::newRow("a payload that does not inflate") << line << 1u << false << -1 << -1 << false;
        // Keeps only the first 36 bytes, so the file ends before its content does.
        QTest::newRow("short file") << line << 1u << true << -1 << 36 << false;
        QTest::newRow("no file") << line << 1u << true << -1 << -2 << false;
    }
    void loadChecksTheFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(quint32, product);
        QFETCH(bool, inflates);
        QFETCH(int, flip);
        QFETCH(int, cut);
        QFETCH(bool, loaded);
        const QString file = path("load.t6.cfg");
        if (inflates) {
            writeConfig(file, text, product);
        } else {
            // Builds the file by hand so the digest is computed over the already damaged payload.
            // The file therefore passes the digest check and fails only when its payload is
            // inflated.
            QByteArray payload = configfile::compressBlock(text);
            payload[0] = '\x7F';
            configfile::Header header;
            header.productId = product;
            header.appVersion = GlobalCfg::instance()->version;
            header.payloadLength = static_cast<std::uint32_t>(payload.size());
            MD5 md5(payload.constData(), static_cast<std::size_t>(payload.size()));
            // Copies the 16-byte MD5 into the header, as configfile::write expects to find it
            // there.
            std::memcpy(header.digest, md5.digest(), 16);
            QVERIFY(configfile::write(file, header, payload, QString(), QString(), nullptr));
        }
        // Rewrites the file in place. resize(0) empties it first, so a cut row really ends shorter
        // on disk and does not keep its old tail.
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        QByteArray bytes = damaged.readAll();
        if (flip >= 0)
            bytes[flip] = static_cast<char>(bytes[flip] ^ 0x10);
        if (cut >= 0)
            bytes.truncate(cut);
        damaged.resize(0);
        damaged.write(bytes);
        damaged.close();
        // Row -2 writes the file and then deletes it, so loadFile is given a path that does not
        // exist.
        if (cut == -2)
            damaged.remove();

        ConfigTransfer transfer;
        // A good file is loaded first, so a failing load must also discard what the good one left.
        // The failing rows expect 0 value lines, which checks this.
        writeConfig(path("good.t6.cfg"), "g_config.engine.idle_level_0,2\n");
        QVERIFY(transfer.loadFile(path("good.t6.cfg")));
        QCOMPARE(transfer.loadFile(file), loaded);
        if (loaded) {
            // The expected author and description are the ones writeConfig puts in a file. Only
            // writeConfig files reach this branch; the hand-built file never loads.
            QCOMPARE(transfer.author(), QStringLiteral("someone"));
            QCOMPARE(transfer.description(), QStringLiteral("a description"));
            // Product 1 is this program's product. The row with product 7 still loads, but reports
            // a mismatch here.
            QCOMPARE(transfer.productMatches(), product == 1);
            QVERIFY(transfer.appVersionMatches());
            QVERIFY(transfer.firmwareMatches());
        }
        // Starts and finishes the import at once, without waiting for acknowledgements. Only the
        // number of value lines and the frames sent are checked.
        transfer.startImport();
        transfer.finishImport();
        QCOMPARE(transfer.valueLines(), loaded ? int(text.count('\n')) : 0);
        // Frames go out asynchronously, so the count is polled. The "no values" row loads
        // successfully yet sends no frame.
        QTRY_COMPARE(writeFrames().size(), loaded && !text.isEmpty() ? 1 : 0);
    }

    // Raw values go out first, a frame each, the others in one batch; only a write acknowledgement with the value
    // written counts, and the result is taken kImportWaitMs after the start. Names the table does not know are
    // skipped; a value that is no number of its type or lies outside the table's range stops the whole import before
    // its first write.
    void importCountsAcknowledgedValues_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("reply"); // 0: no reply
        QTest::addColumn<bool>("clamped");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<Results>("results");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("invalid"); // "line number:text"
        const QByteArray pair("g_config.control.atti_i_0,30\ng_config.control.atti_p_0,420\n");
        const QString i = QStringLiteral("g_config.control.atti_i_0");
        const QString p = QStringLiteral("g_config.control.atti_p_0");
        const QString idle = QStringLiteral("g_config.engine.idle_level_0");
        const QString knob = QStringLiteral("g_config.knob.enabled_bits_0");
        const QString raw = QStringLiteral("global.status");
        const QString unknown = QStringLiteral("not_a_parameter_0");
        const int all = int(ConfigTransfer::Outcome::AllImported);
        const int some = int(ConfigTransfer::Outcome::SomeFailed);
        const int none = int(ConfigTransfer::Outcome::NothingToImport);
        const int refused = int(ConfigTransfer::Outcome::Refused);
        QTest::newRow("acknowledged as written")
            << pair << 0xA205 << false << QStringList{i + u',' + p}
            << Results{{i, ConfigTransfer::Success}, {p, ConfigTransfer::Success}} << 0 << all << QStringList{};
        // The device answers with its kept bytes instead of the written values. Both results
        // become Error_Value_Changed, and changedCount is 2.
        QTest::newRow("clamped by the controller")
            << pair << 0xA205 << true << QStringList{i + u',' + p}
            << Results{{i, ConfigTransfer::Error_Value_Changed}, {p, ConfigTransfer::Error_Value_Changed}} << 0 << some
            << QStringList{};
        // A reply under the other command code counts as no acknowledgement, so both names stay
        // pending and are reported as not responding.
        QTest::newRow("a read reply") << pair << 0xA203 << false << QStringList{i + u',' + p}
                                      << Results{{i, ConfigTransfer::Error_Not_Responding},
                                                 {p, ConfigTransfer::Error_Not_Responding}}
                                      << 2 << some << QStringList{};
        // Both lines go out in one frame that names idle twice. Results and pending each hold the
        // name only once.
        QTest::newRow("a name twice, no reply")
            << QByteArray("g_config.engine.idle_level_0,2\ng_config.engine.idle_level_0,3\n") << 0 << false
            << QStringList{idle + u',' + idle} << Results{{idle, ConfigTransfer::Error_Not_Responding}} << 1 << some
            << QStringList{};
        QTest::newRow("a raw value first")
            << QByteArray("g_config.engine.idle_level_0,2\nglobal.status,0102030405060708\n") << 0xA205 << false
            << QStringList{raw, idle} << Results{{idle, ConfigTransfer::Success}, {raw, ConfigTransfer::Success}} << 0
            << all << QStringList{};
        // The unknown name sends nothing and has no invalid line, yet its Error_Not_Exist makes
        // the outcome SomeFailed.
        QTest::newRow("an unknown name is skipped")
            << QByteArray("g_config.engine.idle_level_0,2\nnot_a_parameter_0,1\n") << 0xA205 << false
            << QStringList{idle} << Results{{idle, ConfigTransfer::Success}, {unknown, ConfigTransfer::Error_Not_Exist}}
            << 0 << some << QStringList{};
        QTest::newRow("bad values and unknown names: nothing written")
            << QByteArray("g_config.engine.idle_level_0,2\n"
                          "g_config.receiver.type_0,300\n"
                          "g_config.fail_safe.protect_action_0,abc\n"
                          "g_config.control.atti_p_0,900\n"
                          "not_a_parameter_0,1\n"
                          "three,fields,here\n"
                          "g_config.voltage.level_1_protect_0,60000\n"
                          "g_config.knob.enabled_bits_0,7\n")
            << 0xA205 << false << QStringList{}
            << Results{{QStringLiteral("g_config.receiver.type_0"), ConfigTransfer::Error_Invalid_Value},
                       {QStringLiteral("g_config.fail_safe.protect_action_0"), ConfigTransfer::Error_Invalid_Value},
                       {p, ConfigTransfer::Error_Invalid_Value},
                       {QStringLiteral("g_config.voltage.level_1_protect_0"), ConfigTransfer::Error_Invalid_Value},
                       {unknown, ConfigTransfer::Error_Not_Exist}}
            << 0 << refused
            << QStringList{QStringLiteral("2:g_config.receiver.type_0,300"),
                           QStringLiteral("3:g_config.fail_safe.protect_action_0,abc"),
                           QStringLiteral("4:g_config.control.atti_p_0,900"),
                           QStringLiteral("7:g_config.voltage.level_1_protect_0,60000")};
        // The first raw line on its own would be accepted. The second, longer one refuses the
        // whole import, and the name's single result is Error_Invalid_Value.
        QTest::newRow("a bad raw value after a good one")
            << QByteArray("global.status,0102\nglobal.status,01020304050607080900\n") << 0xA205 << false
            << QStringList{} << Results{{raw, ConfigTransfer::Error_Invalid_Value}} << 0 << refused
            << QStringList{QStringLiteral("2:global.status,01020304050607080900")};
        // A blank line, a one-field line and a three-field line give no results and no invalid
        // lines, so there is nothing to import.
        QTest::newRow("no line with a name and a value")
            << QByteArray("three,fields,here\njust-a-name\n\n") << 0xA205 << false << QStringList{} << Results{} << 0
            << none << QStringList{};
    }
    void importCountsAcknowledgedValues()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, reply);
        QFETCH(bool, clamped);
        QFETCH(QStringList, frames);
        QFETCH(Results, results);
        QFETCH(int, pending);
        QFETCH(int, outcome);
        QFETCH(QStringList, invalid);
        // A reply code of 0 turns echoing off, so the device answers nothing at all.
        m_dev.echo = reply != 0;
        m_dev.reply = static_cast<std::uint16_t>(reply);
        if (clamped) {
            // The device replies with these kept bytes rather than what was written: atti_i comes
            // back as 0 instead of 30, and atti_p as 500 instead of 420.
            m_dev.kept[m_table.indexOf("g_config.control.atti_i_0")] = {0, 0};
            m_dev.kept[m_table.indexOf("g_config.control.atti_p_0")] = {0xF4, 0x01}; // 500
        }
        writeConfig(path("import.t6.cfg"), text);
        ConfigTransfer transfer;
        QVERIFY(transfer.loadFile(path("import.t6.cfg")));
        QSignalSpy progress(&transfer, &ConfigTransfer::progressChanged);
        QSignalSpy finished(&transfer, &ConfigTransfer::importFinished);
        QElapsedTimer clock;
        clock.start();
        // startImport returns at once. The result arrives later, through importFinished.
        transfer.startImport();
        QVERIFY(transfer.isImporting());
        QVERIFY(finished.wait(3000));
        // A refused import ends before any wait, so the minimum elapsed time is checked only for
        // the other outcomes.
        if (outcome != int(ConfigTransfer::Outcome::Refused))
            QVERIFY(clock.elapsed() >= ConfigTransfer::kImportWaitMs * 95 / 100); // a coarse timer may fire 5 % early
        QVERIFY(!transfer.isImporting());
        QCOMPARE(finished.size(), 1);

        QCOMPARE(writeFrames(), frames);
        Results got;
        for (const auto& [name, result] : transfer.importResults())
            got[QString::fromStdString(name)] = result;
        QCOMPARE(got, results);
        QCOMPARE(int(transfer.pendingIndexes().size()), pending);
        QCOMPARE(int(transfer.outcome()), outcome);
        QCOMPARE(transfer.changedCount(), clamped ? 2 : 0);
        QStringList gotInvalid;
        for (const ConfigTransfer::Line& line : transfer.invalidLines())
            gotInvalid << QString::number(line.number) + u':' + QString::fromLatin1(line.text);
        QCOMPARE(gotInvalid, invalid);
        QCOMPARE(transfer.invalidCount(), int(invalid.size()));
        // Expects one progress value per piece of the text split on '\n', computed as piece * 100
        // / pieces. Two lines split into three pieces, counting the empty one after the last
        // newline, which gives 0, 33 and 66.
        const QList<QByteArray> pieces = text.split('\n');
        QList<int> scan;
        for (int piece = 0; piece < pieces.size(); ++piece)
            scan << piece * 100 / int(pieces.size());
        QCOMPARE(progressOf(progress), scan);

        // An acknowledgement after the wait changes nothing.
        transfer.onWriteAcknowledged(m_table.indexOf("g_config.engine.idle_level_0"), QByteArray(1, '\x02'));
        // Pending is still the row's count. The late acknowledgement for idle is ignored, even in
        // rows where idle is still pending.
        QCOMPARE(int(transfer.pendingIndexes().size()), pending);
        m_cache->clearCommands();
    }

    // A value is written only within the table's range, both ends included, as the pages' typed access writes it;
    // the type's own range is no longer enough.
    void importChecksTheTableRange_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("accepted");
        // Each row is named after its own line, so a failure report shows the value that was
        // tried.
        const auto row = [](const char* line, bool accepted) { QTest::newRow(line) << QByteArray(line) << accepted; };
        row("g_config.control.atti_p_0,0", true); // int16s 0..500
        row("g_config.control.atti_p_0,500", true);
        row("g_config.control.atti_p_0,501", false);
        row("g_config.control.atti_p_0,-1", false);
        row("g_config.voltage.level_1_protect_0,6900", true); // int16u 6900..26000
        row("g_config.voltage.level_1_protect_0,6899", false);
        row("g_config.voltage.level_1_protect_0,26001", false);
        // The range starts at 1, so 0 is refused even though it fits the type.
        row("g_config.receiver.type_0,0", false);                      // int8u 1..5
        row("g_config.pantilt.roll_travel.travel_min_0,-14000", true); // int32s -14000..14000
        row("g_config.pantilt.roll_travel.travel_min_0,-14001", false);
        // Float bounds are tested at six decimals, just inside and just outside 0.001 and 100.
        row("g_config.compass.scale_x_0,0.001000", true); // float32 0.001..100
        row("g_config.compass.scale_x_0,100.000000", true);
        row("g_config.compass.scale_x_0,0.000999", false);
        row("g_config.compass.scale_x_0,100.000100", false);
    }
    void importChecksTheTableRange()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, accepted);
        // A trailing newline makes the file hold exactly one value line.
        writeConfig(path("range.t6.cfg"), line + '\n');
        ConfigTransfer transfer;
        QVERIFY(transfer.loadFile(path("range.t6.cfg")));
        transfer.startImport();
        // Values are checked inside startImport, so invalidCount and outcome are already final
        // before finishImport is called.
        QCOMPARE(transfer.invalidCount(), accepted ? 0 : 1);
        QCOMPARE(transfer.outcome() == ConfigTransfer::Outcome::Refused, !accepted);
        if (!accepted)
            QCOMPARE(m_cache->pendingCount(), 0); // nothing queued
        transfer.finishImport();
        QTRY_COMPARE(writeFrames().size(), accepted ? 1 : 0);
        // Clears the singleton cache's queue, so an accepted row's write does not carry over to
        // the next row.
        m_cache->clearCommands();
    }

    // On a lossy line the writer sends a frame again until it is answered or given up, which for a whole file can
    // take longer than the wait: a value that lands late is imported, and the result waits for it.
    void importWaitsForFramesStillSent()
    {
        cacheEveryExportedValue();
        // The file is built from the whole cache, so every exported value is imported and every
        // write frame meets the losses.
        const QByteArray text = configfile::buildPayload(m_cache->values());
        writeConfig(path("lossy.t6.cfg"), text);
        // Twenty frames a pass, 5 ms apart, 50 ms between passes: the ninth send comes well after the wait.
        m_dev.lostSends = 8;
        ConfigTransfer transfer;
        QVERIFY(transfer.loadFile(path("lossy.t6.cfg")));
        QSignalSpy finished(&transfer, &ConfigTransfer::importFinished);
        QElapsedTimer clock;
        clock.start();
        transfer.startImport();
        // Waits up to 15 s instead of 3 s, because every frame is answered only after several
        // re-sends.
        QVERIFY(finished.wait(15000));
        const qint64 took = clock.elapsed();
        // Finishing later than kImportWaitMs shows the result waited for frames still being sent
        // instead of being taken at the nominal wait.
        QVERIFY2(took > ConfigTransfer::kImportWaitMs, qPrintable(QString::number(took)));
        QCOMPARE(transfer.outcome(), ConfigTransfer::Outcome::AllImported);
        QCOMPARE(int(transfer.importResults().size()), int(text.count('\n')));
        // The writer's queue is empty: every frame was answered before the result was given.
        QCOMPARE(int(m_cache->pendingCount()), 0);
        qInfo("%d values imported in %lld ms, every write frame answered on its ninth send",
              int(transfer.importResults().size()), took);
    }

    // Nothing answers: the result comes once the writer gave every frame up, and tells the values failed.
    void importEndsWhenFramesAreGivenUp()
    {
        writeConfig(path("silent.t6.cfg"), "g_config.engine.idle_level_0,2\ng_config.control.atti_p_0,420\n");
        // Nothing is ever answered, so the writer re-sends each frame until it gives it up.
        m_dev.echo = false;
        ConfigTransfer transfer;
        QVERIFY(transfer.loadFile(path("silent.t6.cfg")));
        QSignalSpy finished(&transfer, &ConfigTransfer::importFinished);
        transfer.startImport();
        QVERIFY(finished.wait(15000));
        // The result comes only after the cache holds no pending command, that is, after every
        // frame was given up.
        QCOMPARE(int(m_cache->pendingCount()), 0);
        QCOMPARE(transfer.outcome(), ConfigTransfer::Outcome::SomeFailed);
        // Neither value was acknowledged, so both stay pending and the outcome is SomeFailed.
        QCOMPARE(int(transfer.pendingIndexes().size()), 2);
    }
};

// Generates main, which runs the private slots in declaration order, with init before each test
// function and each data row.
QTEST_MAIN(TestConfigTransfer)
#include "test_config_transfer.moc"
