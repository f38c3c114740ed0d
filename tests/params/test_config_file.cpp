// The configuration file format: compressed blocks, the payload text, value parsing, writing and verified reading.
#include "params/command_table.h"
#include "params/config_file.h"
#include "params/md5.h"
#include "params/value_cache.h"
#include "tests/params/german_locale.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using opu::GlobalDataCache;

namespace {

// Builds a header with fixed product and version numbers. The length and the MD5 digest both cover
// only the compressed payload bytes. In the file, these fields are stored little-endian in this
// order: product id, app version, firmware version, payload length, then the 16-byte digest, 32
// bytes in all.
configfile::Header headerFor(const QByteArray& compressed)
{
    configfile::Header header;
    header.productId = 1;
    header.appVersion = 0x01000400;
    header.firmwareVersion = 0x02030000;
    header.payloadLength = static_cast<std::uint32_t>(compressed.size());
    MD5 md5(compressed.constData(), static_cast<std::size_t>(compressed.size()));
    std::memcpy(header.digest, md5.digest(), 16);
    return header;
}

// Gives an empty array when the file cannot be opened, so an absent file compares as empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate makes a shorter, cut copy replace the whole earlier file rather than overwrite only its
// start.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

class TestConfigFile : public QObject
{
    Q_OBJECT

private:
    // The shipped table is loaded once before any slot runs and stays loaded for the whole run.
    opu::QCommandTable m_table;
    QTemporaryDir m_dir;

    QString path(const char* name) { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase() { QCOMPARE(m_table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")), 345); }

    // A block is a four-byte big-endian uncompressed size followed by the compressed stream. Each
    // line here is 27 bytes, so 50 lines give 1350, which is 0x546.
    void compressedBlocks()
    {
        const QByteArray text = QByteArray("g_config.receiver.type_0,3\n").repeated(50);
        const QByteArray block = configfile::compressBlock(text);
        QCOMPARE(block.left(4), QByteArray::fromHex("00000546"));
        QVERIFY(block.size() < text.size());
        QCOMPARE(configfile::uncompressBlock(block), text);
        QCOMPARE(qUncompress(block), text); // the same block form as Qt's own
        // Empty input yields only the four zero size bytes, and decoding those four bytes gives
        // back an empty array.
        QCOMPARE(configfile::compressBlock({}), QByteArray(4, '\0'));
        QCOMPARE(configfile::uncompressBlock(QByteArray(4, '\0')), QByteArray());

        // Flipping a byte in the middle of the stream, or cutting the block to three bytes or
        // three short of its end, must each yield an empty result rather than partial data.
        QByteArray damaged = block;
        damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5A);
        QCOMPARE(configfile::uncompressBlock(damaged), QByteArray());
        QCOMPARE(configfile::uncompressBlock(block.left(3)), QByteArray());
        QCOMPARE(configfile::uncompressBlock(block.left(block.size() - 3)), QByteArray());
        // An announced size that the stream cannot reach is refused before anything is inflated.
        QByteArray absurd = block;
        absurd.replace(0, 4, QByteArray::fromHex("7FFFFFFF"));
        QCOMPARE(configfile::uncompressBlock(absurd), QByteArray());
        // 0x547 is 1351, one byte more than the 1350 the stream inflates to, so even a size just
        // one too large is refused.
        absurd.replace(0, 4, QByteArray::fromHex("00000547")); // one more than the stream holds
        QCOMPARE(configfile::uncompressBlock(absurd), QByteArray());
    }

    // The payload: cached parameters with the configuration-file bit, by name, as the table types them.
    void payloadText()
    {
        GlobalDataCache* cache = GlobalDataCache::instance();
        const std::int8_t mix = -100;
        cache->setValue("g_config.aircraft.custom_mix[3][1]_0", &mix);
        const float scale = 1.25f;
        cache->setValue("g_config.compass.scale_x_0", &scale);
        const std::uint32_t reverse = 4294967286u;
        cache->setValue("g_config.system_command.reverse_input_0", &reverse);
        const std::int32_t travel = -10000;
        cache->setValue("g_config.pantilt.pitch_travel.travel_min_0", &travel);
        const std::uint16_t volts = 11100;
        cache->setValue("g_real.status.main_battery_voltage_0", &volts); // live value: not exported
        cache->setValue("g_config.voltage.calibrate_scale_0", &volts);   // attribute 3: not exported
        // Only the table's width for this name is read. The expected text "4" shows a one-byte
        // width, taking the first byte of 0x01020304 in memory, 0x04 on a little-endian host.
        const std::uint32_t wide = 0x01020304;                           // only the table's width counts
        cache->setValue("g_config.receiver.type_0", &wide);

        // Lines come sorted by name. Floats are printed with six decimals, and unsigned values in
        // full, so 4294967286 is not shown as negative.
        const QByteArray expected = "g_config.aircraft.custom_mix[3][1]_0,-100\n"
                                    "g_config.compass.scale_x_0,1.250000\n"
                                    "g_config.pantilt.pitch_travel.travel_min_0,-10000\n"
                                    "g_config.receiver.type_0,4\n"
                                    "g_config.system_command.reverse_input_0,4294967286\n";
        int lines = 0;
        QCOMPARE(configfile::buildPayload(cache->values(), &lines), expected);
        QCOMPARE(lines, 5);
        // The German locale uses a decimal comma. The payload must still print 1.250000 under both
        // the C and Qt default locales, and both are reset to C afterwards.
        QVERIFY(paramskit::useGermanLocale());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(configfile::buildPayload(cache->values()), expected);
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }

    // The type codes in use here are 0 to 2 for unsigned 8, 16 and 32 bit, 4 to 6 for signed 8, 16
    // and 32 bit, 8 for float, and 10 for raw hex. Expected bytes are little-endian, so -2 as
    // int16 is fe ff and 1.0f is 0000803f.
    void parseValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes"); // the item's value bytes (raw bytes for type 10)
        QTest::newRow("int8u max") << 0 << "255" << true << QByteArray::fromHex("ff");
        QTest::newRow("int8u over") << 0 << "256" << false << QByteArray();
        QTest::newRow("int8u negative") << 0 << "-1" << false << QByteArray();
        QTest::newRow("int16u") << 1 << "65535" << true << QByteArray::fromHex("ffff");
        QTest::newRow("int16u over") << 1 << "65536" << false << QByteArray();
        QTest::newRow("int32u max") << 2 << "4294967295" << true << QByteArray::fromHex("ffffffff");
        QTest::newRow("int8s min") << 4 << "-128" << true << QByteArray::fromHex("80");
        QTest::newRow("int8s under") << 4 << "-129" << false << QByteArray();
        QTest::newRow("int16s") << 5 << "-2" << true << QByteArray::fromHex("feff");
        QTest::newRow("int32s min") << 6 << "-2147483648" << true << QByteArray::fromHex("00000080");
        QTest::newRow("int32s over") << 6 << "2147483648" << false << QByteArray();
        QTest::newRow("fraction for an integer") << 5 << "1.5" << false << QByteArray();
        QTest::newRow("trailing text") << 5 << "12abc" << false << QByteArray();
        QTest::newRow("blank") << 5 << " 12" << false << QByteArray();
        QTest::newRow("empty") << 1 << "" << false << QByteArray();
        QTest::newRow("carriage return") << 1 << "3\r" << false << QByteArray();
        QTest::newRow("float") << 8 << "1.000000" << true << QByteArray::fromHex("0000803f");
        QTest::newRow("float decimal comma") << 8 << "1,5" << false << QByteArray();
        QTest::newRow("float not finite") << 8 << "nan" << false << QByteArray();
        QTest::newRow("float too large") << 8 << "1e40" << false << QByteArray();
        // Raw hex accepts either letter case and is zero-padded to 8 bytes; "0A0b" becomes 0a 0b
        // and six zero bytes.
        QTest::newRow("raw short") << 10 << "0A0b" << true << QByteArray::fromHex("0a0b000000000000");
        QTest::newRow("raw full") << 10 << "0102030405060708" << true << QByteArray::fromHex("0102030405060708");
        QTest::newRow("raw too long") << 10 << "010203040506070809" << false << QByteArray();
        QTest::newRow("raw not hex") << 10 << "0G" << false << QByteArray();
        QTest::newRow("unknown type") << 11 << "1" << false << QByteArray();
    }
    void parseValue()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        WriteItem item;
        item.index = 77;
        // Raw values are given a fixed width of 8 bytes, and every other type gets its table width
        // from valueTypeWidth.
        QCOMPARE(configfile::parseValue(text.toStdString(), type, type == 10 ? 8 : valueTypeWidth(type), item), ok);
        if (!ok)
            return;
        // A successful parse fills the value but leaves the item's index as the caller set it.
        QCOMPARE(item.index, 77);
        if (type == 10)
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(item.raw.data()), qsizetype(item.raw.size())), bytes);
        else
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(item.value), bytes.size()), bytes);
    }

    // The file is laid out as the 32-byte header, the payload, a two-byte field, the GBK author,
    // another two-byte field, and then the compressed GBK description.
    void writeAndRead()
    {
        const QByteArray payload = configfile::compressBlock("g_config.receiver.type_0,3\n");
        const configfile::Header header = headerFor(payload);
        const QString author = QStringLiteral("飞手 pilot");
        const QString description = QStringLiteral("六轴 hexacopter, 夏季");
        QString error;
        QVERIFY(configfile::write(path("good.t6.cfg"), header, payload, author, description, &error));
        const QByteArray bytes = readAll(path("good.t6.cfg"));
        QCOMPARE(bytes.size(), 32 + payload.size() + 2 + configfile::toGbk(author).size() + 2 +
                                   configfile::compressBlock(configfile::toGbk(description)).size());
        QCOMPARE(bytes.left(12), QByteArray::fromHex("010000000004000100000302"));
        // The payload here is under 256 bytes, so its length fills only the first of the four
        // little-endian length bytes.
        QCOMPARE(bytes.mid(12, 4), QByteArray::fromHex("00000000").replace(0, 1, QByteArray(1, char(payload.size()))));
        configfile::Contents contents;
        QVERIFY(configfile::read(path("good.t6.cfg"), contents));
        QCOMPARE(contents.header.productId, 1u);
        QCOMPARE(contents.header.appVersion, 0x01000400u);
        QCOMPARE(contents.header.firmwareVersion, 0x02030000u);
        QCOMPARE(contents.payload, payload);
        QCOMPARE(contents.author, author);
        QCOMPARE(contents.description, description);

        // Author and description are outside the digest: a changed author still reads.
        QByteArray changed = bytes;
        // Offset 32 plus the payload size plus 2 is the first byte of the author.
        changed[32 + payload.size() + 2] = 'X';
        writeAll(path("author.t6.cfg"), changed);
        QVERIFY(configfile::read(path("author.t6.cfg"), contents));
        QVERIFY(contents.author.startsWith(QLatin1Char('X')));
    }

    // Whatever is wrong with the covered bytes, the file does not verify.
    void damagedFiles_data()
    {
        QTest::addColumn<int>("cut");  // keep this many bytes (-1: all)
        QTest::addColumn<int>("flip"); // flip this byte (-1: none)
        // Byte 40 lies in the payload, which starts at 32. Byte 20 lies in the digest at 16 to 31,
        // and byte 12 is the first byte of the payload length.
        QTest::newRow("payload byte") << -1 << 40;
        QTest::newRow("digest byte") << -1 << 20;
        QTest::newRow("payload length") << -1 << 12;
        // 20 bytes is less than the 32-byte header, and 40 bytes ends inside the payload.
        QTest::newRow("shorter than the header") << 20 << -1;
        QTest::newRow("shorter than the payload") << 40 << -1;
        QTest::newRow("empty") << 0 << -1;
    }
    void damagedFiles()
    {
        QFETCH(int, cut);
        QFETCH(int, flip);
        const QByteArray payload = configfile::compressBlock(
            QByteArray("g_config.engine.idle_level_0,2\n").repeated(8));
        QVERIFY(configfile::write(path("source.t6.cfg"), headerFor(payload), payload, "a", "d", nullptr));
        QByteArray bytes = readAll(path("source.t6.cfg"));
        if (cut >= 0)
            bytes = bytes.left(cut);
        if (flip >= 0)
            bytes[flip] = static_cast<char>(bytes[flip] ^ 0x01);
        writeAll(path("damaged.t6.cfg"), bytes);
        configfile::Contents contents;
        QVERIFY(!configfile::read(path("damaged.t6.cfg"), contents));
        // A file that does not exist also fails to read.
        QVERIFY(!configfile::read(path("absent.t6.cfg"), contents));
    }

    // A write that fails leaves the file that was there.
    void failedWriteKeepsTheOldFile()
    {
        const QByteArray payload = configfile::compressBlock(QByteArray("g_config.engine.idle_level_0,2\n"));
        QVERIFY(configfile::write(path("kept.t6.cfg"), headerFor(payload), payload, "old", "old", nullptr));
        const QByteArray before = readAll(path("kept.t6.cfg"));

        // Files may grow to 40 bytes only: the new file cannot be written whole.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 40;
        setrlimit(RLIMIT_FSIZE, &small);
        const QByteArray bigger = configfile::compressBlock(
            QByteArray("g_config.engine.idle_level_0,3\n").repeated(40));
        QString error;
        const bool written = configfile::write(path("kept.t6.cfg"), headerFor(bigger), bigger, "new", "new", &error);
        // The limit and the signal handler are restored before checking anything, so later file
        // operations are not capped.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        // The old file's bytes are unchanged, so the failed write never replaced the target.
        QCOMPARE(readAll(path("kept.t6.cfg")), before);
        // A path under a regular file cannot be created, so this write fails.
        QVERIFY(!configfile::write(path("kept.t6.cfg/inside.t6.cfg"), headerFor(bigger), bigger, "", "", nullptr));
    }
};

// A GUI-less Qt test application runs the slots in declaration order.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "test_config_file.moc"
