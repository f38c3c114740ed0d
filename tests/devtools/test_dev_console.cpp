/*
 * Exercises the developer console through a fake link that initTestCase installs as the current
 * device I/O. The tests cover the command table and its help listing, word splitting and argument
 * counts, the shell fallback, the link and file commands, null contexts, the nesting and file
 * limits of "run", and the input thread. init clears the captured frames, restores the build seed
 * and turns frame CRC back on, because some tests change the global CRC flag and seed. Tools wires
 * one model, parser and script runner into a console. StdoutCapture collects what the console
 * prints so each test can compare it.
 */
#include "devtools/core/dev_console.h"
#include "devtools/core/dev_header_parser.h"
#include "devtools/core/dev_model.h"
#include "devtools/core/dev_parser.h"
#include "devtools/core/dev_script.h"
#include "link/frame_codec.h"
#include "tests/devtools/temp_files.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"

#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Counts calls to countCall; each test that checks it resets it before running a command.
int s_calls = 0;
// Always returns true, so the result of execute shows whether the handler ran at all.
bool countCall(DevConsole::Arguments&, void*)
{
    ++s_calls;
    return true;
}

} // namespace

class TestDevConsole : public QObject
{
    Q_OBJECT

private:
    // One fake link shared by every test; frames written through the console land here and are
    // read back with takeWritten.
    testkit::FakeDevIo m_link;

    // Members are built in declaration order, so model exists before parser and runner take its
    // address, and registerCommands runs only after all four are built.
    struct Tools
    {
        opu::DevModel model;
        opu::DevParser parser{&model};
        opu::DevScript runner{&model};
        DevConsole console;
        Tools() { console.registerCommands(&runner, &parser, &model); }
    };

private slots:
    void initTestCase() { opu::setCurrentDevIo(&m_link); }
    void cleanupTestCase() { opu::setCurrentDevIo(nullptr); }
    // linkCommands and fileCommandsReportFailures change frameCrcEnabled and frameCrcSeed, so
    // every test starts from the same frame settings.
    void init()
    {
        m_link.clearWritten();
        testkit::useBuildSeed();
        frameCrcEnabled = 1;
    }

    // A console with nothing registered: "help" succeeds silently, "help <name>" reports the name
    // as unknown, and blank, unknown and shell lines are all refused. With an empty table even
    // "true" is not passed to the shell, while unknownNameGoesToTheShell shows that one registered
    // command is enough for unknown names to reach it.
    void emptyTable_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("printed");
        QTest::newRow("empty line") << "" << false << "";
        QTest::newRow("help") << "help" << true << "";
        QTest::newRow("help of a name") << "help cmd" << true << "Unknown command [cmd]\n";
        QTest::newRow("help with two words") << "help a b" << true << "";
        QTest::newRow("a command") << "cmd x" << false << "";
        QTest::newRow("shell line is refused") << "true" << false << "";
        QTest::newRow("blanks only") << "   " << false << "";
    }
    void emptyTable()
    {
        QFETCH(QString, line);
        QFETCH(bool, result);
        QFETCH(QString, printed);
        DevConsole console;
        testkit::StdoutCapture out;
        const bool executed = console.execute(line.toStdWString());
        QCOMPARE(out.finish(), printed);
        QCOMPARE(executed, result);
    }

    // help prints one line per command in name order, and the first word of each line is the name.
    void listInNameOrder()
    {
        Tools tools;
        testkit::StdoutCapture out;
        QVERIFY(tools.console.execute(L"help"));
        const QStringList lines = out.finish().split('\n', Qt::SkipEmptyParts);
        QStringList names;
        for (const QString& line : lines)
            names << line.section(' ', 0, 0);
        QCOMPARE(names, (QStringList{"addparser", "close", "cmd", "dlgup", "echoparser", "enablecrc", "getcrc",
                                     "getparsers", "open", "query", "quit", "run", "setcrc", "showall"}));
        // Index 2 is "cmd": the name padded to a fixed column, the argument count in brackets,
        // then the usage text.
        QCOMPARE(lines.at(2), QStringLiteral("cmd          [ 1] : cmd [file]"));
    }

    // The argument count must match exactly, while tabs, runs of blanks and leading or trailing
    // blanks only separate words.
    void blanksAndArgumentCounts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("called");
        QTest::newRow("plain") << "count a b" << true;
        QTest::newRow("tabs and runs") << "\tcount \t  a\t\tb  " << true;
        QTest::newRow("one too few") << "count a" << false;
        QTest::newRow("one too many") << "count a b c" << false;
    }
    void blanksAndArgumentCounts()
    {
        QFETCH(QString, line);
        QFETCH(bool, called);
        DevConsole console;
        console.addCommand(L"count", 2, countCall, nullptr, L"", L"");
        s_calls = 0;
        const bool result = console.execute(line.toStdWString());
        QCOMPARE(result, called);
        QCOMPARE(s_calls, called ? 1 : 0);
    }

    // The marker path holds a space and a non-ASCII letter, so the file exists only if the quoted,
    // converted line reached the shell intact.
    void unknownNameGoesToTheShell()
    {
        QTemporaryDir dir;
        DevConsole console;
        console.addCommand(L"count", 0, countCall, nullptr, L"", L"");
        const QString marker = dir.filePath(QStringLiteral("made by the shell \u00e9"));
        QVERIFY(console.execute(QStringLiteral("touch  '%1'").arg(marker).toStdWString()));
        QVERIFY(QFileInfo::exists(marker));
    }

    void linkCommands()
    {
        Tools tools;
        testkit::StdoutCapture out;
        // 0xA200 and 41472 are the same id, so both lines must send the same frame: command 0xA200
        // with a body length of 30 and a valid checksum.
        QVERIFY(tools.console.execute(L"query 0xA200"));
        QVERIFY(tools.console.execute(L"query 41472"));
        const auto written = m_link.takeWritten();
        QCOMPARE(written.size(), std::size_t(2));
        for (const auto& frame : written) {
            QCOMPARE(frame.command, std::uint16_t(0xA200));
            QCOMPARE(frame.length, std::uint16_t(30));
            QVERIFY(frame.checksumOk);
        }

        // "yes" is not taken as on: only "on" sets the flag back to 1.
        QVERIFY(tools.console.execute(L"enablecrc yes"));
        QCOMPARE(int(frameCrcEnabled), 0);
        QVERIFY(tools.console.execute(L"enablecrc on"));
        QCOMPARE(int(frameCrcEnabled), 1);
        // setcrc parses hex, so 0x8000 is the stored seed; between it and getcrc the output
        // carries both "current crc 8000" and the form that adds ", on".
        QVERIFY(tools.console.execute(L"setcrc 0x8000"));
        QCOMPARE(int(frameCrcSeed), 0x8000);
        QVERIFY(tools.console.execute(L"getcrc"));

        const int closes = m_link.closeCount();
        QVERIFY(tools.console.execute(L"close"));
        QCOMPARE(m_link.closeCount(), closes + 1);
        QVERIFY(tools.console.execute(L"open"));
        // dlgup fails with a message, and quitRequested stays false until "quit" runs.
        QVERIFY(!tools.console.execute(L"dlgup"));
        QVERIFY(!tools.console.quitRequested());
        QVERIFY(tools.console.execute(L"quit"));
        QVERIFY(tools.console.quitRequested());

        const QString text = out.finish();
        QVERIFY2(text.contains("current crc 8000\n"), qPrintable(text));
        QVERIFY2(text.contains("current crc 8000, on\n"), qPrintable(text));
        QVERIFY(text.contains("Close ok!\n"));
        QVERIFY(text.contains("dlgup: the firmware upload is not available"));
    }

    // An empty contents cell writes no file, so the command gets a path to nothing. "int8u a"
    // lacks a third word and "int24" is refused as a type, so both files fail.
    void fileCommandsReportFailures_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("contents"); // empty: no file at all
        QTest::addColumn<bool>("result");
        QTest::newRow("addparser, no file") << "addparser" << QByteArray() << false;
        QTest::newRow("addparser, refused") << "addparser" << QByteArray("id 1\nint8u a\n") << false;
        QTest::newRow("addparser, loaded") << "addparser" << QByteArray("id 1\nint8u a b\n") << true;
        QTest::newRow("cmd, no file") << "cmd" << QByteArray() << false;
        QTest::newRow("cmd, refused") << "cmd" << QByteArray("begin data\nint24 a const 1\n") << false;
        QTest::newRow("cmd, sent") << "cmd" << QByteArray("begin data\nint8u a const 1\n") << true;
        QTest::newRow("run, no file") << "run" << QByteArray() << false;
    }
    void fileCommandsReportFailures()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, contents);
        QFETCH(bool, result);
        QTemporaryDir dir;
        const std::string path = contents.isEmpty() ? dir.filePath("absent").toStdString()
                                                    : devtest::writeFile(dir, "file.txt", contents);
        Tools tools;
        frameCrcEnabled = 0;
        testkit::StdoutCapture out; // keeps the messages out of the test log
        // Each byte of the path becomes one wide character.
        const bool executed = tools.console.execute(command.toStdWString() + L" " +
                                                    std::wstring(path.begin(), path.end()));
        out.finish();
        QCOMPARE(executed, result);
    }

    // With null contexts, "cmd x" fails without printing anything. showall, addparser, getparsers
    // and echoparser each print the null message once and fail.
    void nullContexts()
    {
        DevConsole console;
        console.registerCommands(nullptr, nullptr, nullptr);
        testkit::StdoutCapture out;
        QVERIFY(!console.execute(L"cmd x"));
        QCOMPARE(out.text(), QString());
        for (const wchar_t* line : {L"showall", L"addparser f", L"getparsers", L"echoparser on"})
            QVERIFY(!console.execute(line));
        QCOMPARE(out.finish(), QString("Null Ptr has pass!\n").repeated(4));
    }

    // The header recorder listens on a local link, not on m_link. Frame 0xA203 with payload {1} is
    // stored under "header" as ackid 41475 (0xA203) and result 1. The name "longer than ten"
    // overflows its ten-column slot, so the type follows it with no gap. The 0xA209 definition
    // (int16u + int8u) lists a payload size of 3.
    void showAllAndParsers()
    {
        QTemporaryDir dir;
        Tools tools;
        testkit::FakeDevIo link;
        opu::DevHeaderParser recorder(&tools.model);
        link.addListener(&recorder);
        link.injectFrame(0xA203, 0, {1});
        tools.model.setValue(L"a", L"longer than ten", DevValue(-2));
        QVERIFY(tools.parser.addParser(devtest::writeFile(dir, "d.txt", "id 0xA209\nint16u s w\nint8u s f\n")));

        testkit::StdoutCapture out;
        QVERIFY(tools.console.execute(L"showall"));
        QVERIFY(tools.console.execute(L"getparsers"));
        QCOMPARE(out.finish(), QStringLiteral("a ->\n  longer than tenint32s     -2\n"
                                              "header ->\n  ackid     int16u     41475\n  result    int8u      1\n"
                                              "  Command ID         | Command Length(Exclude Head)\n") +
                                   QString::asprintf("  %-20X %-20d\n", 0xA209, 3));
    }

    void runFiles()
    {
        QTemporaryDir dir;
        Tools tools;
        const std::string path = devtest::writeFile(dir, "list.txt", "help x\r\n\nhelp a b\n");
        testkit::StdoutCapture out;
        QVERIFY(tools.console.execute(L"run " + std::wstring(path.begin(), path.end())));
        QCOMPARE(out.finish(), QStringLiteral("Unknown command [x]\n%1OK!\n[   2]Error command : \n%2OK!\n"
                                              "[   4]Error command : \n")
                                   .arg("help x", -76)
                                   .arg("help a b", -76));
    }

    // A file that runs itself stops at the nesting limit with the usual error line, once.
    void selfRunningFile()
    {
        QTemporaryDir dir;
        Tools tools;
        const QString path = dir.filePath("self.txt");
        devtest::writeFile(dir, "self.txt", ("run " + path + "\n").toUtf8());
        testkit::StdoutCapture out;
        QVERIFY(tools.console.execute(L"run " + path.toStdWString()));
        const QString text = out.finish();
        QCOMPARE(text.count(QStringLiteral("[   1]Error command : run ")), 1);
        QCOMPARE(text.count(QStringLiteral("OK!\n")), DevConsole::kMaxRunDepth - 1);
        QCOMPARE(text.count(QStringLiteral("[   2]Error command : \n")), DevConsole::kMaxRunDepth);
    }

    // A file whose lines each run it again doubles at every level: the whole command stops after kMaxRunFiles files,
    // says so once, and every refused "run" gets its error line.
    void fanningOutFilesStopAtTheFileBudget()
    {
        QTemporaryDir dir;
        Tools tools;
        const QString path = dir.filePath("fan.txt");
        const QByteArray line = ("run " + path + "\n").toUtf8();
        devtest::writeFile(dir, "fan.txt", line + line);
        for (int command = 0; command < 2; ++command) { // the budget is per command
            testkit::StdoutCapture out;
            QVERIFY(tools.console.execute(L"run " + path.toStdWString()));
            const QString text = out.finish();
            // The command line opens the first file itself, so kMaxRunFiles files mean
            // kMaxRunFiles - 1 successful nested runs and that many "OK!" lines.
            QCOMPARE(text.count(QStringLiteral("OK!\n")), DevConsole::kMaxRunFiles - 1);
            QCOMPARE(text.count(QStringLiteral("run: one command runs at most")), 1);
            // Each file that ran has two run lines and an empty last line.
            QCOMPARE(text.count(QStringLiteral("Error command : ")),
                     3 * DevConsole::kMaxRunFiles - (DevConsole::kMaxRunFiles - 1));
        }
    }

    // Lines read from the pipe run on the console's own thread. "cmd y\r" loses its CR, and with
    // no table its error has no line-number prefix. Closing the write end gives end of input,
    // which ends the thread, so wait returns true.
    void inputThreadEndsAtEndOfInput()
    {
        int fds[2];
        // O_CLOEXEC closes both ends in any process the console execs.
        QCOMPARE(::pipe2(fds, O_CLOEXEC), 0);
        DevConsole console;
        console.setInput(fds[0]);
        testkit::StdoutCapture out;
        console.start();
        const char lines[] = "help x\ncmd y\r\nhelp";
        QCOMPARE(::write(fds[1], lines, sizeof lines - 1), ssize_t(sizeof lines - 1));
        ::close(fds[1]);
        const bool ended = console.wait(5000);
        const QString printed = out.finish();
        QVERIFY(ended);
        ::close(fds[0]);
        QCOMPARE(printed, QStringLiteral("Unknown command [x]\nError command : cmd y\n"));
    }

    // "quit" read from input ends the thread while the pipe is still open. addCommand fails once
    // the thread has started.
    void inputThreadQuitsAndStops()
    {
        int fds[2];
        QCOMPARE(::pipe2(fds, O_CLOEXEC), 0);
        {
            DevConsole console;
            console.registerCommands(nullptr, nullptr, nullptr);
            console.setInput(fds[0]);
            console.start();
            QVERIFY(!console.addCommand(L"late", 0, countCall, nullptr, L"", L""));
            QCOMPARE(::write(fds[1], "quit\n", 5), ssize_t(5));
            QVERIFY(console.wait(5000)); // the input stays open
        }
        DevConsole waiting;
        waiting.setInput(fds[0]);
        waiting.start();
        QTest::qWait(50); // the console blocks on its input, which shows nowhere
        // stop runs on another thread because it may block while the console is waiting on read.
        std::thread stopper([&waiting] { waiting.stop(); });
        const bool ended = waiting.wait(5000);
        if (!ended)
            QCOMPARE(::write(fds[1], "\n", 1), ssize_t(1)); // lets the stopper go, so the failure is reported
        stopper.join();
        QVERIFY(ended);
        ::close(fds[0]);
        ::close(fds[1]);
    }
};

// The GUI-less main provides a QCoreApplication, which QTest::qWait needs for its event loop.
QTEST_GUILESS_MAIN(TestDevConsole)
#include "test_dev_console.moc"
