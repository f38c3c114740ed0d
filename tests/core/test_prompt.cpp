// The prompt facade: an installed handler answers every box; without one a box is printed and dismissed.
#include "core/prompt.h"
#include "tests/kit/stdout_capture.h"

#include <QCoreApplication>
#include <QTest>

// Drives prompt::show through its two paths. With no handler installed, it checks what is printed
// and which button counts as the answer. With a handler installed, it checks that each box reaches
// the handler and that removing the handler brings printing back.
class TestPrompt : public QObject
{
    Q_OBJECT

private slots:
    void unattendedBoxesAreDismissed_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("escapeButton");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("printed");
        // With no buttons the box prints a single "[OK]" and answers 0. An escape index of -1
        // stands for no escape button in every row.
        QTest::newRow("no buttons") << QStringList{} << 0 << -1 << 0 << QStringLiteral("[prompt] Title: Text [OK]\n");
        // When both are given, the escape button answers rather than the default. The default here
        // is 0 and the escape is 1, so the answer is 1 and "Cancel" is printed.
        QTest::newRow("escape button") << QStringList{QStringLiteral("Export"), QStringLiteral("Cancel")} << 0 << 1 << 1
                                       << QStringLiteral("[prompt] Title: Text [Cancel]\n");
        // With no escape button (-1) the default answers instead: index 1, printed as "No".
        QTest::newRow("default button") << QStringList{QStringLiteral("Yes"), QStringLiteral("No")} << 1 << -1 << 1
                                        << QStringLiteral("[prompt] Title: Text [No]\n");
    }
    void unattendedBoxesAreDismissed()
    {
        QFETCH(QStringList, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, escapeButton);
        QFETCH(int, answer);
        QFETCH(QString, printed);
        // Captures standard output from here until finish(), so the printed line can be compared
        // whole, newline included.
        testkit::StdoutCapture out;
        QCOMPARE(prompt::show(prompt::Icon::Question, nullptr, QStringLiteral("Title"), QStringLiteral("Text"), buttons,
                              defaultButton, escapeButton),
                 answer);
        QCOMPARE(out.finish(), printed);
    }

    void aHandlerAnswersUntilRemoved()
    {
        QList<prompt::Request> seen;
        // The handler records each request by reference into seen and answers 2 for every box.
        // That is why the one-button box below also returns 2.
        prompt::setHandler([&seen](const prompt::Request& request) {
            seen << request;
            return 2;
        });
        testkit::StdoutCapture out;
        QCOMPARE(prompt::show(prompt::Icon::Warning, nullptr, QStringLiteral("T"), QStringLiteral("X"),
                              {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
                 2);
        // A box shown without buttons still reaches the handler with a button list of {"OK"}, as
        // checked on seen[1].
        QCOMPARE(prompt::show(prompt::Icon::Critical, nullptr, QStringLiteral("T"), QStringLiteral("Y")), 2);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].icon, prompt::Icon::Warning);
        QCOMPARE(seen[0].buttons, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(seen[1].text, QStringLiteral("Y"));
        QCOMPARE(seen[1].buttons, QStringList{QStringLiteral("OK")});

        // An empty function removes the handler. The next box falls back to printing and answers
        // 0, and seen stays at two requests.
        prompt::setHandler({});
        QCOMPARE(prompt::show(prompt::Icon::Information, nullptr, QStringLiteral("T"), QStringLiteral("Z")), 0);
        QCOMPARE(seen.size(), 2);
        // Only the third box appears in the capture: the two boxes the handler answered printed
        // nothing.
        QCOMPARE(out.finish(), QStringLiteral("[prompt] T: Z [OK]\n"));
    }
};

QTEST_MAIN(TestPrompt)
#include "test_prompt.moc"
