/*
 * Starts the simulator as a separate process on a pseudo-terminal and drives the developer
 * console, script runner, header recorder, parser and log windows over a real SimpleDevIo link to
 * it. The simulator prints its pty path and then "ready". The link opens the device under the
 * simulator's tree directory, and its listeners fill a DevModel from replies and open log windows,
 * which the test polls with timeouts. After the link closes, text commands set and clear the
 * simulator's CRC and make it quit. Its JSON-lines frame log then shows which frames arrived and
 * in what order. A second test uses an in-process controller to show that a CRC seed mismatch
 * silences it.
 */
#include "devtools/core/dev_console.h"
#include "devtools/core/dev_header_parser.h"
#include "devtools/core/dev_model.h"
#include "devtools/core/dev_parser.h"
#include "devtools/core/dev_script.h"
#include "devtools/core/log_frame_listener.h"
#include "devtools/log_text_window.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "tests/devtools/temp_files.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"
#include "tests/sim/sim_test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

using namespace simtest;

namespace {

// The fixed part of a frame from its sync word to the command id's header, for scripts.
QByteArray scriptHead(int length, const char* command)
{
    // These fields take 4 + 2 + 1 + 2 + 2 + 2 + 1 + 16 = 30 bytes. The caller's len is the whole
    // frame less the 4-byte sync: the query adds 1 + 1 + 2 + 2 for 36 bytes (len 32), and the
    // hardware-id write adds 1 + 1 + 8 + 2 + 22 + 2 for 66 bytes (len 62).
    return QByteArray("begin data\n"
                      "int32u sync const 0xAA55AA55\n"
                      "int16u len const ") +
           QByteArray::number(length) + "\nint8u h const 1\nint16u seq const 0\nint16u id const " + command +
           "\nint16u w const 0x8000\nint8u z const 0\nint8u spare null 16\n";
}

// Module information request for module 4.
const QByteArray kQueryModule = scriptHead(32, "0x0FB1") + "int8u module const 4\nint8u arg const 0\n"
                                                           "int16u tail null 0\nint16u crc func crc_16\nend\n";
// Hardware id "NEWHWID-04" for module 4.
const QByteArray kSetHardwareId = scriptHead(62, "0x0FB0") + "int8u module const 4\nint8u spare2 const 0\n"
                                                             "int64u hw1 const 0x2D4449574857454E\n"
                                                             "int16u hw2 const 0x3430\nint8u rest null 22\n"
                                                             "int16u crc func crc_16\nend\n";

// The frame log's lines as {direction, command, hardware id of a module record}.
QStringList frameLog(const QString& path)
{
    QFile file(path);
    // A missing log gives an empty list, so the later contains checks fail instead of crashing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    // trimmed drops the final newline, so no empty trailing line is parsed as a record.
    for (const QByteArray& line : file.readAll().trimmed().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // Missing keys give empty strings, so a frame without a module record ends in a space, as
        // in "in 0xA200 ".
        out << o["dir"].toString() + " " + o["cmd"].toString() + " " + o["module"].toObject()["hardware"].toString();
    }
    return out;
}

} // namespace

// The console, decoder, recorder and log windows on the real serial link against veltro-sim on its pty.
class TestDevtoolsSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testkit::useBuildSeed();
        // Checksums are on here, unlike the fake-link tests, because these frames go to the
        // simulator.
        frameCrcEnabled = 1;
    }

    void consoleAndWindowsAgainstTheSimulator()
    {
        QTemporaryDir dir;
        const QString tree = dir.filePath("tree");
        const QString log = dir.filePath("frames.jsonl");
        QProcess simulator;
        // The device appears under the --tree directory, which the link opens later, and --log
        // names the frame log read after the simulator quits.
        simulator.start(VELTRO_SIM_PROGRAM,
                        {"--table", VELTRO_SIM_FIXTURE_TABLE, "--tree", tree, "--log", log, "--no-pilot"});
        // The pty line comes first and "ready" second; the link is only opened once both have been
        // read.
        QVERIFY(readLine(simulator).startsWith("pty /dev/pts/"));
        QCOMPARE(readLine(simulator), QString("ready"));

        opu::DevModel model;
        opu::DevScript runner(&model);
        opu::DevParser parser(&model);
        DevConsole console;
        // Binds the console's addparser, query, cmd and showall commands to these three objects.
        console.registerCommands(&runner, &parser, &model);
        {
            // The scope destroys the link, recorder and log listener before the simulator is told
            // to quit.
            opu::SimpleDevIo link;
            opu::setCurrentDevIo(&link);
            // The recorder fills the model's header group, whose ackid is checked below.
            opu::DevHeaderParser recorder(&model);
            LogFrameListener logs(LogTextWindow::makeShown);
            logs.setEnabled(true);
            link.addListener(&recorder);
            link.addListener(&parser);
            link.addListener(&logs);
            // Reports the simulator's device as arrived, which is expected to open the link.
            link.onCommDeviceArrival((tree + "/dev/ttyACM0").toStdWString());
            QVERIFY(link.isOpen());

            // Replies with command id 0x0FB2 are decoded into the info group as two int8u values,
            // result and module.
            const std::string definition = devtest::writeFile(dir, "info.def",
                                                              "id 0x0FB2\nint8u info result\nint8u info module\n");
            const std::string setHardware = devtest::writeFile(dir, "set_hw.txt", kSetHardwareId);
            const std::string queryModule = devtest::writeFile(dir, "query.txt", kQueryModule);
            // Widens each byte on its own into a wide character.
            const auto wide = [](const std::string& s) { return std::wstring(s.begin(), s.end()); };
            testkit::StdoutCapture out;
            const bool added = console.execute(L"addparser " + wide(definition));
            const bool queried = console.execute(L"query 0xA200");
            const bool hardwareSet = console.execute(L"cmd " + wide(setHardware));
            const bool moduleAsked = console.execute(L"cmd " + wide(queryModule));
            // The results are checked only after finish, so a failed QVERIFY never leaves stdout
            // captured.
            out.finish();
            QVERIFY(added);
            QVERIFY(queried);
            QVERIFY(hardwareSet);
            QVERIFY(moduleAsked);

            // Replies arrive asynchronously, so the test polls until the parser has stored the
            // module.
            QTRY_VERIFY_WITH_TIMEOUT(model.find(L"info", L"module").has_value(), kTimeoutMs);
            QCOMPARE(model.value(L"info", L"module").toText(), std::wstring(L"4"));
            // The recorder keeps the last reply's command id in decimal: 4018 is 0x0FB2, the reply
            // that the definition decodes.
            QTRY_COMPARE_WITH_TIMEOUT(model.value(L"header", L"ackid").toText(), std::wstring(L"4018"), kTimeoutMs);
            testkit::StdoutCapture listing;
            QVERIFY(console.execute(L"showall"));
            const QString shown = listing.finish();
            // showall prints each group as "name ->", then one indented line per value with its
            // name, type and value.
            QVERIFY2(shown.contains("header ->\n  ackid     int16u     4018\n  result    int8u      0\n"),
                     qPrintable(shown));
            QVERIFY2(shown.contains("info ->\n  module    int8u      4\n  result    int8u      0\n"),
                     qPrintable(shown));

            // Asks the simulator to send a type-3 log frame. The second message reaches the window
            // as just "cut".
            QCOMPARE(ask(simulator, "log 3 hello from the bus"), QString("ok log 3 sent"));
            QCOMPARE(ask(simulator, "log 3 cut len=3"), QString("ok log 3 sent"));
            // The window exists only once the first type-3 log has arrived.
            QTRY_VERIFY_WITH_TIMEOUT(logs.window(3) != nullptr, kTimeoutMs);
            auto* window = dynamic_cast<LogTextWindow*>(logs.window(3));
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), QStringLiteral("Log type:3"));
            QTRY_COMPARE_WITH_TIMEOUT(window->view()->toPlainText(), QStringLiteral("hello from the bus\ncut"),
                                      kTimeoutMs);
            // Detaches the global link before closing it, so nothing is sent through the closed
            // port.
            opu::setCurrentDevIo(nullptr);
            link.close();
        }

        QCOMPARE(ask(simulator, "crc 0x8000"), QString("ok crc 0x8000"));
        // Seeds are 16-bit hex words, so a decimal word is rejected with an error.
        QVERIFY(ask(simulator, "crc 12345").startsWith("error: crc takes a 16-bit hex seed"));
        QCOMPARE(ask(simulator, "crc off"), QString("ok crc off"));
        QCOMPARE(ask(simulator, "quit"), QString("ok bye"));
        // The frame log is read only after the simulator has exited.
        QVERIFY(simulator.waitForFinished(kTimeoutMs));
        const QStringList frames = frameLog(log);
        QVERIFY2(frames.contains("in 0xA200 "), qPrintable(frames.join('\n')));
        const int setAt = frames.indexOf("in 0x0FB0 ");
        const int askAt = frames.indexOf("in 0x0FB1 ");
        // The hardware-id write must reach the simulator before the module query.
        QVERIFY(setAt >= 0 && askAt > setAt);
        // The simulator's module-info reply carries the new id, so the write had been applied by
        // the time of the query.
        QVERIFY2(frames.contains("out 0x0FB2 NEWHWID-04"), qPrintable(frames.join('\n')));
    }

    // A program on another seed loses the controller; the controller's own "crc" command brings it back.
    void controllerKeepsItsOwnSeed()
    {
        // The Harness runs the controller in process, with no serial link.
        Harness h;
        // Builds the request on seed 0x8000 while the controller keeps its own seed, so no reply
        // decodes.
        frameCrcSeed = 0x8000;
        h.controller.receive(testkit::frameBytes(sim::cmd::kModuleInfo, 1, Bytes{1, 0}));
        testkit::useBuildSeed();
        const bool lost = decodeAll(h.controller.takeOutput()).empty();
        frameCrcSeed = 0x8000;
        // With both sides on 0x8000, the controller answers with exactly one frame.
        h.controller.setCrc(FrameCrc{0x8000, true});
        const bool answered = h.request(sim::cmd::kModuleInfo, 2, Bytes{1, 0}).size() == 1;
        // The global seed is restored before the checks, so a failure does not leave it changed
        // for later tests.
        testkit::useBuildSeed();
        QVERIFY(lost);
        QVERIFY(answered);
    }
};

QTEST_MAIN(TestDevtoolsSim)
#include "test_devtools_sim.moc"
