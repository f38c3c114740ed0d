/*
 * Checks the console log's output by capturing stdout while the logging functions write: tagged
 * debug lines, the progress bar, and the name/value, section and result helpers. Each debug line
 * carries a running message number from consolelog::messageCount(). Each test therefore reads the
 * count first and expects the numbers that follow it. One test writes from four threads at once
 * and checks that lines neither interleave nor skip a number.
 */
#include "link/console_log.h"
#include "tests/kit/stdout_capture.h"

#include <QTest>

#include <thread>

using testkit::StdoutCapture;

class TestConsoleLog : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat()
    {
        StdoutCapture capture;
        // Every debugPrint call advances the shared counter by one, so the five lines below must
        // carry first through first + 4.
        const int first = consolelog::messageCount();
        debugPrint(2, "Decoder", "Checksum error %x", 0xa203);
        debugPrint(1, nullptr, "null tag");
        debugPrintLevel(9, "empty tag, level %d", 9);
        debugPrintTag("LongerTag1", "wide head");
        debugPrint(0, "Cmd Mgr", "ends in newline\n");
        const QStringList lines = capture.finish().split('\n');

        // The tag is padded to eight columns before " @ ", and the number is right-aligned in
        // four. "Decoder" has seven letters, so one padding space precedes the separator's own
        // space.
        QCOMPARE(lines.value(0), QStringLiteral("[Decoder  @ %1] Checksum error a203").arg(first, 4));
        // A null tag, and debugPrintLevel, which takes no tag, both print as "default".
        QCOMPARE(lines.value(1), QStringLiteral("[default  @ %1] null tag").arg(first + 1, 4));
        QCOMPARE(lines.value(2), QStringLiteral("[default  @ %1] empty tag, level 9").arg(first + 2, 4));
        // A tag longer than eight characters is kept whole, and only the separator's space follows
        // it.
        QCOMPARE(lines.value(3), QStringLiteral("[LongerTag1 @ %1] wide head").arg(first + 3, 4));
        QCOMPARE(lines.value(4), QStringLiteral("[Cmd Mgr  @ %1] ends in newline").arg(first + 4, 4));
        QCOMPARE(lines.value(5), QString()); // the message's own newline leaves an empty line
    }

    void noEscapeCodesWithoutTerminal()
    {
        StdoutCapture capture;
        for (int level = 0; level < 8; ++level)
            debugPrint(level, "Device", "level %d", level);
        // StdoutCapture is not a terminal, so no level from 0 to 7 may add an ESC character.
        QVERIFY(!capture.finish().contains(QChar(0x1b)));
    }

    void concurrentLinesStayWholeAndInOrder()
    {
        StdoutCapture capture;
        const int first = consolelog::messageCount();
        constexpr int kThreads = 4, kLines = 500;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i)
                    debugPrint(1, "Thread", "thread %d line %d %s", t, i, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
            });
        for (auto& th : threads)
            th.join();
        const QStringList lines = capture.finish().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), kThreads * kLines);
        // Each line must match whole, with exactly 39 x's. A line cut into by another thread's
        // write fails here.
        const QRegularExpression whole(QStringLiteral("^\\[Thread   @ *(\\d+)\\] thread (\\d) line (\\d+) x{39}$"));
        QList<int> nextLine(kThreads, 0);
        for (int i = 0; i < lines.size(); ++i) {
            const auto m = whole.match(lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(m.captured(1).toInt(), first + i); // numbered in the order they were written
            const int t = m.captured(2).toInt();
            // nextLine[t] holds the next line index expected from thread t, so each thread's lines
            // must appear in the order it wrote them.
            QCOMPARE(m.captured(3).toInt(), nextLine[t]++);
        }
    }

    void progressBarThenLineStartsFresh()
    {
        StdoutCapture capture;
        printProgress(50);
        debugPrint(1, "Upgrade", "after");
        const QString out = capture.finish();
        // At 50% the 70-column bar is 35 '>' followed by 35 '='. It opens with a carriage return
        // so that it redraws in place.
        const QString bar = QStringLiteral("\r[50%]  ") + QString(35, '>') + QString(35, '=');
        // The next log line must start on a fresh line, so a newline is expected right after the
        // bar.
        QVERIFY2(out.startsWith(bar + '\n'), qPrintable(out));
        QVERIFY(out.contains(QStringLiteral("] after\n")));
    }

    void helperLines()
    {
        StdoutCapture capture;
        printNameValue(std::string("Firmware"), std::string("1.2"));
        printNameValue(std::string(30, 'n'), std::string("v"));
        printSectionHead(std::string("Modules"));
        printResultLine(L"Check", true);
        printResultLine(L"Check", false);
        const QStringList lines = capture.finish().split('\n');
        // A name of up to 29 characters is left-justified in 29 columns after two spaces, followed
        // by " : " and the value.
        QCOMPARE(lines.value(0), QStringLiteral("  %1 : 1.2").arg(QStringLiteral("Firmware"), -29));
        // A 30-character name does not fit that column: it gets a line of its own, and the value
        // follows on the next line after four tabs.
        QCOMPARE(lines.value(1), QStringLiteral("  ") + QString(30, 'n'));
        QCOMPARE(lines.value(2), QStringLiteral("\t\t\t\t: v"));
        QCOMPARE(lines.value(3), QStringLiteral("Modules ->"));
        // Both result lines come to 79 characters: "OK!" after 76 columns, and the longer "Fail!"
        // after 74.
        QCOMPARE(lines.value(4), QStringLiteral("Check").leftJustified(76) + "OK!");
        QCOMPARE(lines.value(5), QStringLiteral("Check").leftJustified(74) + "Fail!");
    }
};

QTEST_GUILESS_MAIN(TestConsoleLog)
#include "test_console_log.moc"
