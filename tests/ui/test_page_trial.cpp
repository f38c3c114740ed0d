// An outside page is shown only once its trial, in a process of its own under hard limits, ended within them: a page
// whose layout costs seconds for the fonts it asks for is not shown, whatever its shape; a trial program that spins,
// sleeps, crashes, cannot start or answers anything else shows nothing either; the window answers throughout.
#include "tests/kit/costly_pages.h"
#include "tests/kit/page_verdict.h"
#include "tests/kit/stdout_capture.h"
#include "ui/page_browser.h"
#include "ui/page_trial.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

pagetrial::Request plainRequest()
{
    return {QStringLiteral("<h3>Motor</h3><p>Sets the <b>idle speed</b> of the motors.</p>"),
            {},
            QFont(QStringLiteral("DejaVu Sans"), 9).toString(),
            {200, 300}};
}

// The settings of the build, with the program, its arguments and the limits a row gives.
pagetrial::Settings settingsWith(const QString& program, const QStringList& arguments, int cpuSeconds, int memoryMb,
                                 int deadlineMs)
{
    pagetrial::Settings settings = pagetrial::defaultSettings();
    if (!program.isEmpty()) {
        settings.program = program;
        settings.arguments = arguments;
    }
    if (cpuSeconds > 0)
        settings.limits.cpuSeconds = cpuSeconds;
    if (memoryMb > 0)
        settings.limits.memoryMb = memoryMb;
    if (deadlineMs > 0)
        settings.deadlineMs = deadlineMs;
    return settings;
}

// The longest the event loop went without running a timer of 10 ms while waiting for done (a stuck step's time when
// done never came).
template <typename Done>
qint64 longestStall(Done done)
{
    QElapsedTimer since;
    since.start();
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = qMax(longest, since.restart()); });
    tick.start(10);
    if (!QTest::qWaitFor(done, testkit::kStuckAfterMs))
        return testkit::kStuckAfterMs;
    return qMax(longest, since.elapsed());
}

} // namespace

class TestPageTrial : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { pagetrial::setSettings(pagetrial::defaultSettings()); }

    // The trial program lays a page out as a view does: its heights are those Qt lays the page out at.
    void aPlainPagePassesWithItsHeights()
    {
        const pagetrial::Request request = plainRequest();
        qPageTrial trial;
        QSignalSpy finished(&trial, &qPageTrial::finished);
        trial.start(request);
        QVERIFY(trial.running());
        QVERIFY(finished.wait(testkit::kStuckAfterMs));
        const auto verdict = finished.at(0).at(0).value<pagetrial::Verdict>();
        QVERIFY2(verdict.passed(), qPrintable(verdict.why));
        const std::unique_ptr<qAllowedDocument> page(allowedpage::build(request.html, request.origin));
        QFont font;
        QVERIFY(font.fromString(request.font));
        page->setDefaultFont(font);
        QList<int> heights;
        for (const int width : request.widths) {
            page->setTextWidth(width);
            heights << qCeil(page->documentLayout()->documentSize().height());
        }
        QCOMPARE(verdict.heights, heights);
        QVERIFY(pagetrial::known(request).has_value());
    }

    // Whatever keeps a trial from answering within its limits is a verdict against the page, and says why.
    void aTrialOutsideItsLimitsPassesNothing_data()
    {
        QTest::addColumn<QString>("program"); // empty: the trial program
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("cpuSeconds"); // 0: the build's own limits
        QTest::addColumn<int>("memoryMb");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("why");
        const QString sh = QStringLiteral("/bin/sh");
        const QString plain = plainRequest().html;
        QTest::newRow("spins") << sh << QStringList{"-c", "while :; do :; done"} << 0 << 0 << 1000 << plain
                               << int(pagetrial::Outcome::OverDeadline) << "it took longer than 1 s to lay out";
        QTest::newRow("sleeps") << sh << QStringList{"-c", "exec sleep 600"} << 0 << 0 << 1000 << plain
                                << int(pagetrial::Outcome::OverDeadline) << "it took longer than 1 s to lay out";
        QTest::newRow("crashes") << sh << QStringList{"-c", "kill -SEGV $$"} << 0 << 0 << 0 << plain
                                 << int(pagetrial::Outcome::Crashed) << "its layout ended by signal 11";
        QTest::newRow("cannot start") << "/nonexistent/veltro-page-trial" << QStringList() << 0 << 0 << 0 << plain
                                      << int(pagetrial::Outcome::NotStarted) << "its layout could not be started";
        QTest::newRow("answers otherwise")
            << sh << QStringList{"-c", "cat >/dev/null; echo heights twice"} << 0 << 0 << 0 << plain
            << int(pagetrial::Outcome::Unanswered) << "its layout answered no heights";
        QTest::newRow("answers without end")
            << sh << QStringList{"-c", "exec yes"} << 0 << 0 << 0 << plain << int(pagetrial::Outcome::Unanswered)
            << "its layout answered more than a line";
        QTest::newRow("over its memory") << QString() << QStringList() << 0 << 1 << 0 << plain
                                         << int(pagetrial::Outcome::OverMemory)
                                         << "it needed more than 1 MB to lay out";
        QTest::newRow("over its processor time")
            << QString() << QStringList() << 1 << 0 << 0 << testkit::unshapedFontsPage(testkit::FontChange::Size, 40)
            << int(pagetrial::Outcome::OverTime) << "it took more than 1 s of processor time to lay out";
    }

    void aTrialOutsideItsLimitsPassesNothing()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, cpuSeconds);
        QFETCH(int, memoryMb);
        QFETCH(int, deadlineMs);
        QFETCH(QString, html);
        QFETCH(int, outcome);
        QFETCH(QString, why);
        pagetrial::setSettings(settingsWith(program, arguments, cpuSeconds, memoryMb, deadlineMs));
        pagetrial::Request request = plainRequest();
        request.html = html;
        qPageTrial trial;
        QSignalSpy finished(&trial, &qPageTrial::finished);
        trial.start(request);
        QVERIFY(finished.wait(testkit::kStuckAfterMs));
        const auto verdict = finished.at(0).at(0).value<pagetrial::Verdict>();
        QCOMPARE(int(verdict.outcome), outcome);
        QVERIFY2(verdict.why.startsWith(why), qPrintable(verdict.why));
        QVERIFY(verdict.heights.isEmpty());
        QVERIFY(!trial.running());
        QCOMPARE(finished.size(), 1);
    }

    // The browser shows an empty page while the trial runs and never waits for it; a page whose trial ran out is not
    // shown and is logged once; a page that passes is shown, and shown at once the next time.
    void theBrowserShowsOnlyPagesThatPassed()
    {
        qPageBrowser browser("Help");
        browser.resize(240, 300);
        browser.show();
        // A trial that never ends but at its deadline.
        pagetrial::setSettings(settingsWith(QStringLiteral("/bin/sh"), {"-c", "exec sleep 600"}, 0, 0, 2000));
        testkit::StdoutCapture capture;
        const pagetrial::Request plain = plainRequest();
        browser.showPage(plain.html, {QUrl(QStringLiteral("file:///doc/en_US/motor.html")), {}});
        QVERIFY(browser.pending());
        QCOMPARE(browser.toPlainText(), QString());
        const qint64 stall = longestStall([&] { return !browser.pending(); });
        QVERIFY2(stall < 1500, qPrintable(QString::number(stall)));
        QCOMPARE(browser.toPlainText(), QString());
        const QString log = capture.finish();
        QCOMPARE(log.count(QStringLiteral("not shown")), 1);
        QVERIFY2(log.contains(QStringLiteral("Page not shown (it took longer than 2 s to lay out): "
                                             "file:///doc/en_US/motor.html")),
                 qPrintable(log));

        pagetrial::setSettings(pagetrial::defaultSettings());
        QSignalSpy shown(&browser, &qPageBrowser::pageShown);
        browser.showPage(plain.html, {});
        QVERIFY(testkit::pageDecided(&browser));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).toBool(), true);
        QVERIFY(browser.toPlainText().contains(QStringLiteral("idle speed")));
        browser.showPage(QString(), {});
        browser.showPage(plain.html, {});
        QVERIFY(!browser.pending());
        QVERIFY(browser.toPlainText().contains(QStringLiteral("idle speed")));
    }

    // Pages every bound on their shape keeps whole, whose layout takes Qt seconds for the fonts they ask for: not
    // shown, and the window answers throughout.
    void pagesCostlyForTheirFontsAreNotShown_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("40 sizes of 14 unshaped scripts") << testkit::unshapedFontsPage(testkit::FontChange::Size, 40);
        QTest::newRow("40 weights of 14 unshaped scripts")
            << testkit::unshapedFontsPage(testkit::FontChange::Weight, 40);
    }

    void pagesCostlyForTheirFontsAreNotShown()
    {
        QFETCH(QString, html);
        qPageBrowser browser("Help");
        browser.resize(240, 300);
        browser.show();
        testkit::StdoutCapture capture;
        browser.showPage(html, {});
        const qint64 stall = longestStall([&] { return !browser.pending(); });
        QVERIFY2(stall < 1500, qPrintable(QString::number(stall)));
        QCOMPARE(browser.toPlainText(), QString());
        const QString log = capture.finish();
        QVERIFY2(log.contains(QStringLiteral("Page not shown (it took more than %1 s of processor time to lay out)")
                                  .arg(pagetrial::settings().limits.cpuSeconds)),
                 qPrintable(log));
    }
};

QTEST_MAIN(TestPageTrial)
#include "test_page_trial.moc"
