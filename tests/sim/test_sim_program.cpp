/*
 * Starts the simulator program as a child process and checks its command line and console. Help
 * lists the options. Each refused argument ends the program with exit code 2 and a message on
 * standard error; it plugs nothing in and leaves an existing file alone. A full session first
 * reads the "pty" line and then "ready" from standard output before touching the port. It then
 * mixes frames sent through roundTrip with commands asked on standard input. After quit, the links
 * are gone and the frame log holds one JSON object a line. Closing standard input also ends the
 * program with exit code 0.
 */
#include "link/frame_codec.h"
#include "tests/kit/frame_builder.h"
#include "tests/sim/sim_test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace simtest;
namespace cmd = sim::cmd;

namespace {

// One request over the port and its reply.
std::vector<Reply> roundTrip(const std::string& port, const Bytes& request)
{
    // An empty result when the port cannot be opened or the request cannot be sent makes the
    // caller's size check fail, instead of the caller waiting on a reply.
    PeerPort peer;
    if (!peer.open(port) || !peer.send(request))
        return {};
    return peer.collect(1);
}

} // namespace

class TestSimProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testkit::useBuildSeed(); }

    void helpSaysHowToUseIt()
    {
        QProcess process;
        process.start(VELTRO_SIM_PROGRAM, {"--help"});
        QVERIFY(process.waitForFinished(kTimeoutMs));
        QCOMPARE(process.exitCode(), 0);
        const QString help = QString::fromUtf8(process.readAllStandardOutput());
        for (const char* part : {"Usage: veltro-sim", "--table FILE", "--link PATH", "--tree ROOT", "--log FILE",
                                 "--fault SPEC", "--unplugged"})
            QVERIFY2(help.contains(part), part);
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        // Every row uses the fixture table except the first, which names a table that cannot be
        // read.
        const QString table = VELTRO_SIM_FIXTURE_TABLE;
        QTest::newRow("missing table") << QStringList{"--table", "/nonexistent/cmdTable.txt"}
                                       << "cannot read the parameter table /nonexistent/cmdTable.txt";
        QTest::newRow("unknown option") << QStringList{"--table", table, "--colour"} << "unknown option '--colour'";
        QTest::newRow("option without value") << QStringList{"--table", table, "--log"} << "--log needs a value";
        QTest::newRow("fault share out of range")
            << QStringList{"--table", table, "--fault", "read drop=2"} << "bad value for drop";
        QTest::newRow("module id") << QStringList{"--table", table, "--modules", "1,x"} << "bad module id 'x'";
        QTest::newRow("loader of a missing module")
            << QStringList{"--table", table, "--loader", "12"} << "module 12 is not on the bus";
        // @FILE@ is a file of the test's own, which must survive.
        QTest::newRow("link over a file") << QStringList{"--table", table, "--link", "@FILE@"}
                                          << "exists and is not a symbolic link; it is left alone";
        QTest::newRow("tree at the root")
            << QStringList{"--table", table, "--tree", "/"} << "the device tree needs a folder of its own";
    }

    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // A file with known content gives the "link over a file" row something it could overwrite;
        // reading it back at the end proves it was left untouched.
        const QString keep = dir.filePath("keep.txt");
        QFile file(keep);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        arguments.replaceInStrings("@FILE@", keep);
        // Prepended in this order, the arguments begin with "--tree <folder>/tree". Each row
        // therefore gets a tree of its own, which is afterwards checked for a plugged-in device.
        arguments.prepend(dir.filePath("tree"));
        arguments.prepend("--tree");
        QProcess process;
        process.start(VELTRO_SIM_PROGRAM, arguments);
        QVERIFY(process.waitForFinished(kTimeoutMs));
        // Refused arguments give exit code 2, while a normal quit gives 0.
        QCOMPARE(process.exitCode(), 2);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY(!std::filesystem::exists(dir.filePath("tree/dev/ttyACM0").toStdString())); // nothing plugged in
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }

    void sessionOverStandardInput()
    {
        QTemporaryDir dir;
        const QString tree = dir.filePath("tree");
        const QString log = dir.filePath("frames.jsonl");
        const QString link = dir.filePath("port");
        QProcess process;
        process.start(VELTRO_SIM_PROGRAM, {"--table", VELTRO_SIM_FIXTURE_TABLE, "--tree", tree, "--log", log, "--link",
                                           link, "--no-pilot", "--status-bit", "3"});
        QVERIFY(process.waitForStarted(kTimeoutMs));
        const QString ptyLine = readLine(process);
        QVERIFY2(ptyLine.startsWith("pty /dev/pts/"), qPrintable(ptyLine));
        QCOMPARE(readLine(process), QString("ready"));
        const std::string port = (tree + "/dev/ttyACM0").toStdString();
        // mid(4) drops the "pty " prefix, leaving the terminal path that the device link must
        // point at.
        QCOMPARE(QString::fromStdString(std::filesystem::read_symlink(port).string()), ptyLine.mid(4));

        // Writes 130 to index 33. The reply echoes the index and the value, and the later get
        // shows the same 130 under g_config.voltage.calibrate_scale_0.
        auto replies = roundTrip(port, testkit::frameBytes(cmd::kWrite, 7, cat({le16(33), le16(130)})));
        QCOMPARE(replies.size(), std::size_t(1));
        QCOMPARE(replies[0].records, cat({le16(33), le16(130)}));

        QCOMPARE(ask(process, "requests"), QString("ok writes applied 1 repeats answered 0 bad frames 0"));
        // A count of 0 and a count that is not a number are both refused with the usage text.
        QVERIFY(ask(process, "unplug-after-writes 0").startsWith("error: usage: unplug-after-writes"));
        QVERIFY(ask(process, "unplug-after-reads x").startsWith("error: usage: unplug-after-reads"));

        QCOMPARE(ask(process, "status 13 on"), QString("ok status bit 13 on"));
        // Bits 3 and 13 by hand, 4 and 5 from the power module on the bus, 14 to 18 from the sticks resting at the
        // centre.
        QCOMPARE(ask(process, "get global.status"), QString("ok global.status = \"38E0070000000000\""));
        QCOMPARE(ask(process, "get g_config.voltage.calibrate_scale_0"),
                 QString("ok g_config.voltage.calibrate_scale_0 = 130"));
        // The "(held)" in the answer shows that a console set also holds the value.
        QCOMPARE(ask(process, "set fix_send_index[ 1]_0 33"), QString("ok fix_send_index[ 1]_0 = 33 (held)"));
        QVERIFY(ask(process, "frobnicate").startsWith("error: unknown command"));
        QVERIFY(ask(process, "replug").startsWith("ok plugged /dev/pts/"));
        // Replug leaves a new terminal behind the device path, so a fresh roundTrip opens it, and
        // the module-information query for module 4 must still be answered.
        QCOMPARE(roundTrip(port, testkit::frameBytes(cmd::kModuleInfo, 8, Bytes{4, 0})).size(), std::size_t(1));

        QCOMPARE(ask(process, "quit"), QString("ok bye"));
        QVERIFY(process.waitForFinished(kTimeoutMs));
        QCOMPARE(process.exitCode(), 0);
        // symlink_status checks the links themselves, so a link left dangling would still count as
        // present.
        QVERIFY(!std::filesystem::exists(std::filesystem::symlink_status(port)));
        QVERIFY(!std::filesystem::exists(std::filesystem::symlink_status(link.toStdString())));

        // The log: one JSON object a line, both ways.
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // trimmed drops the final newline, so split yields no empty last line.
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        // The first pair of log lines is the write coming in and its reply going out: the command
        // appears as hex text with its sequence, and the reply carries the value 130 in its
        // records.
        QCOMPARE(lines.size(), 4);
        const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(first["dir"].toString(), QString("in"));
        QCOMPARE(first["cmd"].toString(), QString("0xA204"));
        QCOMPARE(first["seq"].toInt(), 7);
        const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
        QCOMPARE(second["dir"].toString(), QString("out"));
        QCOMPARE(second["records"].toArray().at(0).toObject()["value"].toInt(), 130);
        QCOMPARE(QJsonDocument::fromJson(lines[3]).object()["kind"].toString(), QString("info"));
    }

    void endOfInputEndsIt()
    {
        QTemporaryDir dir;
        QProcess process;
        // With --unplugged, no pty line is printed, so "ready" is the first line.
        process.start(VELTRO_SIM_PROGRAM, {"--table", VELTRO_SIM_FIXTURE_TABLE, "--unplugged"});
        QCOMPARE(readLine(process), QString("ready"));
        // Closing the write channel is the program's end of input.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(kTimeoutMs));
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSimProgram)
#include "test_sim_program.moc"
