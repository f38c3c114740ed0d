// The error list in its pop-up when error texts from outside would take the page over the reading bound, where the
// pop-up would show nothing at all: the texts that do are left out (logged once), and each of their errors is still
// named, as a plain line of its name and number, as is the error of a text file refused for its size.
#include "app/error_list.h"
#include "app/message_win.h"
#include "pages/framework/status_word.h"
#include "tests/kit/page_verdict.h"
#include "tests/kit/stdout_capture.h"
#include "ui/doc_file.h"
#include "ui/html_reading.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBrowser>

namespace {

QString errorFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/doc/en_US/error/");
}

StatusWord withBits(const QList<int>& bits)
{
    std::vector<std::uint8_t> bytes(8, 0);
    for (int bit : bits)
        bytes[std::size_t(bit / 8)] |= std::uint8_t(1 << (bit % 8));
    return StatusWord(bytes);
}

// An error text of a title and count tags, each a possible tag of the reading bound.
QByteArray tagged(int count)
{
    return "Tagged\n" + QByteArray("<b>x</b>").repeated(count / 2);
}

} // namespace

using Texts = QMap<QString, QByteArray>; // error name: its text, written for the row

class TestErrorList : public QObject
{
    Q_OBJECT

private slots:
    void aTextOverTheReadingBoundLeavesItsErrorNamed_data()
    {
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<QStringList>("lines");   // the pop-up's lines, in order
        QTest::addColumn<QStringList>("refused"); // the texts logged as not shown
        const QString shipped = QStringLiteral("IMU not connected");
        const int bound = htmlreading::kMaxTags;
        QTest::newRow("tags over the bound")
            << Texts{{"ERROR_TAGS", tagged(bound + 2)}} << QStringList{"1. " + shipped, "2. ERROR_TAGS ( 5 )"}
            << QStringList{"ERROR_TAGS"};
        QTest::newRow("a column span over the bound")
            << Texts{{"ERROR_WIDE", "Wide\n<table><tr><td colspan=20000>x</td></tr></table>"}}
            << QStringList{"1. " + shipped, "2. ERROR_WIDE ( 5 )"} << QStringList{"ERROR_WIDE"};
        // Each within the bound alone, over it together: no text is shown, every error named.
        QTest::newRow("texts over the bound together")
            << Texts{{"ERROR_HALF", tagged(bound * 3 / 5)}, {"ERROR_OTHER_HALF", tagged(bound * 3 / 5)}}
            << QStringList{"1. ERROR_IMU_DISCONNECT ( 2 )", "2. ERROR_HALF ( 5 )", "3. ERROR_OTHER_HALF ( 6 )"}
            << QStringList{"ERROR_HALF", "ERROR_OTHER_HALF", "ERROR_IMU_DISCONNECT"};
        // A text file refused before it is read names its error as a text over the bound does.
        QTest::newRow("a text file over the size bound")
            << Texts{{"ERROR_HUGE", "Huge\n" + QByteArray(int(docfile::kMaxBytes), 'x')}}
            << QStringList{"1. " + shipped, "2. ERROR_HUGE ( 5 )"} << QStringList{"ERROR_HUGE"};
        // A name is shown only when nothing of the bound's can be made of it (here a span of its own).
        QTest::newRow("a name that is no identifier")
            << Texts{{"colspan=20000", tagged(bound + 2)}} << QStringList{"1. " + shipped, "2. Error: ( 5 )"}
            << QStringList{"colspan=20000"};
    }

    void aTextOverTheReadingBoundLeavesItsErrorNamed()
    {
        QFETCH(Texts, texts);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, refused);
        QVERIFY(QFile::exists(errorFolder() + QStringLiteral("ERROR_IMU_DISCONNECT.txt")));
        std::map<int, QString> names{{2, QStringLiteral("ERROR_IMU_DISCONNECT")}};
        QList<int> bits{2};
        for (auto text = texts.cbegin(); text != texts.cend(); ++text) {
            QFile file(errorFolder() + text.key() + QStringLiteral(".txt"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text.value()) == text.value().size());
            const int bit = 5 + int(names.size()) - 1;
            names[bit] = text.key();
            bits << bit;
        }
        const auto cleanup = qScopeGuard([&texts] {
            for (const QString& name : texts.keys())
                QFile::remove(errorFolder() + name + QStringLiteral(".txt"));
        });

        ErrorList errors(QStringLiteral("en_US"));
        qMessageWin popup;
        testkit::StdoutCapture capture;
        const bool built = errors.rebuild(names, withBits(bits)) && errors.rebuild(names, withBits(bits)); // two beats
        popup.setMessage(errors.html());
        QVERIFY(testkit::pageDecided(popup.textView()));
        const QString log = capture.finish();
        QVERIFY(built);
        QCOMPARE(popup.textView()->toPlainText().split(u'\n').filter(QRegularExpression(QStringLiteral("^\\d+\\."))),
                 lines);
        QCOMPARE(int(log.count(QStringLiteral("Error text not shown"))), refused.size());
        for (const QString& name : refused)
            QVERIFY2(log.contains(QRegularExpression(QStringLiteral("Error text not shown \\(.*\\): ") +
                                                     QRegularExpression::escape(errorFolder() + name + ".txt"))),
                     qPrintable(log));
    }
};

QTEST_MAIN(TestErrorList)
#include "test_error_list.moc"
