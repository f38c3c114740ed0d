// The status list: the built-in list and one beside the program that replaces it, the error names it gives the
// main window, its rows and their refresh from "global.status".
#include "core/protocol/command_info.h"
#include "pages/info/global_status.h"
#include "pages/info/status_list.h"
#include "params/value_cache.h"
#include "tests/kit/open_watch.h"
#include "tests/kit/png_image.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/stub_main_frame.h"
#include "tests/kit/world.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <sys/stat.h>

namespace {

QString ownListPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/status.xml");
}

void writeOwnList(const QByteArray& text)
{
    QFile file(ownListPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void setStatus(std::vector<std::uint8_t> bytes)
{
    opu::GlobalDataCache::instance()->setValue("global.status", rawBytes, int(bytes.size()), bytes.data());
}

const StatusRow* rowNamed(const qGlobalStatus& page, const QString& name)
{
    for (const StatusRow* row : page.rows()) {
        if (row->label->text() == name)
            return row;
    }
    return nullptr;
}

} // namespace

class TestStatusList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QFile::remove(ownListPath()); }
    void cleanupTestCase() { QFile::remove(ownListPath()); }
    void init() { m_frame.errorNames.clear(); }
    void cleanup() { QFile::remove(ownListPath()); }

    void theBuiltInListNamesEveryErrorBit()
    {
        testkit::StdoutCapture capture;
        qGlobalStatus page(nullptr, 0, 1, PageId::SinglePage);
        QVERIFY(capture.finish().contains(QStringLiteral("status Config file: :/Config/status.xml")));
        QCOMPARE(page.rows().size(), 56);
        QCOMPARE(int(m_frame.errorNames.size()), 30);
        QCOMPARE(m_frame.errorNames.at(2), QStringLiteral("ERROR_IMU_DISCONNECT"));
        QCOMPARE(m_frame.errorNames.at(56), QStringLiteral("ERROR_VOLTAGE_WARNING_L2"));
        QVERIFY(!m_frame.errorNames.count(53)); // STATUS_DEVICE_LOCKED is a status bit
        int errors = 0;
        for (const StatusRow* row : page.rows())
            errors += row->isError ? 1 : 0;
        QCOMPARE(errors, 30);
    }

    void rowsShowTheirBitInColour()
    {
        qGlobalStatus page(nullptr, 0, 1, PageId::SinglePage);
        setStatus({0x04, 0, 0, 0, 0, 0, 0, 0}); // bit 2
        page.refreshStatusBits();
        const StatusRow* imu = rowNamed(page, QStringLiteral("ERROR_IMU_DISCONNECT"));
        QCOMPARE(imu->valueField->text(), QStringLiteral("1"));
        QCOMPARE(imu->valueField->styleSheet(), QStringLiteral("color:red;"));
        QCOMPARE(imu->label->styleSheet(), QStringLiteral("color:red;"));
        const StatusRow* pmu = rowNamed(page, QStringLiteral("ERROR_PMU_DISCONNECT"));
        QCOMPARE(pmu->valueField->text(), QStringLiteral("0"));
        QCOMPARE(pmu->valueField->styleSheet(), QStringLiteral("color:green;"));
        const StatusRow* lost = rowNamed(page, QStringLiteral("STATUS_RC_SIGNAL_COMPLETELY_LOST"));
        QCOMPARE(lost->valueField->text(), QStringLiteral("0"));
        QCOMPARE(lost->valueField->styleSheet(), QStringLiteral("color:blue;"));
    }

    void aListBesideTheProgramReplacesTheBuiltInOne()
    {
        writeOwnList("<?xml version=\"1.0\"?>\n<anything>\n"
                     "  <item name=\"FIRST\" type=\"error\" offset=\"3\"/>\n"
                     "  <!-- a comment -->\n"
                     "  <row name=\"HIDDEN\" type=\"error\" offset=\"4\" hide=\"true\"/>\n"
                     "  <item name=\"LATER\" type=\"error\" offset=\"3\"/>\n"
                     "  <item name=\"CAPITAL\" type=\"Error\" offset=\"5\"/>\n"
                     "  <item name=\"NO_OFFSET\" type=\"status\"/>\n"
                     "  <item name=\"FAR\" type=\"error\" offset=\"70\"/>\n"
                     "  <item name=\"AFTER_FAR\" type=\"error\" offset=\"6\"/>\n"
                     "</anything>\n");
        testkit::StdoutCapture capture;
        qGlobalStatus page(nullptr, 0, 1, PageId::SinglePage);
        QVERIFY(capture.finish().contains(QStringLiteral("status Config file: ") + ownListPath()));
        // The later name of a bit wins; a hidden error still names its bit; an unknown type counts for nothing.
        const std::map<int, QString> expected{{3, "LATER"}, {4, "HIDDEN"}, {6, "AFTER_FAR"}, {70, "FAR"}};
        QCOMPARE(m_frame.errorNames, expected);
        QStringList labels;
        for (const StatusRow* row : page.rows())
            labels << row->label->text();
        QCOMPARE(labels, (QStringList{"FIRST", "LATER", "NO_OFFSET", "FAR", "AFTER_FAR"}));
        QCOMPARE(rowNamed(page, QStringLiteral("NO_OFFSET"))->offset, 0u);

        // The pass ends at the row beyond the 64 bits.
        setStatus({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        page.refreshStatusBits();
        QCOMPARE(rowNamed(page, QStringLiteral("LATER"))->valueField->text(), QStringLiteral("1"));
        QCOMPARE(rowNamed(page, QStringLiteral("FAR"))->valueField->text(), QString());
        QCOMPARE(rowNamed(page, QStringLiteral("AFTER_FAR"))->valueField->text(), QString());
    }

    // A name from a list beside the program shows as written, in its row's label and in its field's tool tip,
    // and nothing it names is read.
    void namesShowAsWritten()
    {
        QTemporaryDir outside;
        QFile red(outside.filePath(QStringLiteral("red.png")));
        QVERIFY(red.open(QIODevice::WriteOnly) && red.write(testkit::pngOf(Qt::red)) > 0);
        red.close();
        const QString name = QStringLiteral("<img src=\"%1\"><b>LOUD</b>").arg(red.fileName());
        writeOwnList("<?xml version=\"1.0\"?>\n<list><item name=\"" + name.toHtmlEscaped().toUtf8() +
                     "\" type=\"error\" offset=\"3\"/></list>\n");
        testkit::OpenWatch watch(outside.path());
        qGlobalStatus page(nullptr, 0, 1, PageId::SinglePage);
        page.grab();
        const StatusRow* row = rowNamed(page, name);
        QVERIFY(row != nullptr);
        QCOMPARE(row->label->textFormat(), Qt::PlainText);
        QToolTip::showText(QPoint(100, 100), row->valueField->toolTip(), row->valueField);
        QVERIFY(QToolTip::isVisible());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel"))
                widget->grab();
        }
        QTextDocument tip;
        tip.setHtml(QToolTip::text());
        QCOMPARE(tip.toPlainText(), name);
        QToolTip::hideText();
        QCOMPARE(watch.opened(), QStringList());
    }

    // A name that Qt would take seconds to lay out (a letter under a thousand marks) shows with at most 30, in its
    // label and its tool tip alike.
    void namesAreBoundedForLayout()
    {
        const QString marks = QString(QChar(0x301)).repeated(1000);
        writeOwnList("<?xml version=\"1.0\"?>\n<list><item name=\"A" + marks.toUtf8() +
                     "\" type=\"error\" offset=\"3\"/></list>\n");
        qGlobalStatus page(nullptr, 0, 1, PageId::SinglePage);
        const QString shown = QStringLiteral("A") + marks.left(30);
        const StatusRow* row = rowNamed(page, shown);
        QVERIFY(row != nullptr);
        QTextDocument tip;
        tip.setHtml(row->valueField->toolTip());
        QCOMPARE(tip.toPlainText(), shown);
    }

    void aShortStatusValueEndsThePassAtItsEnd()
    {
        qGlobalStatus page(nullptr, 0, 1, PageId::SinglePage);
        setStatus({0, 0, 0, 0, 0, 0, 0, 0});
        page.refreshStatusBits();
        setStatus({0x04}); // one byte: bits 8 and up are not in it
        page.refreshStatusBits();
        QCOMPARE(rowNamed(page, QStringLiteral("ERROR_IMU_DISCONNECT"))->valueField->text(), QStringLiteral("1"));
        QCOMPARE(rowNamed(page, QStringLiteral("ERROR_COMPASS_RECALI"))->valueField->text(), QStringLiteral("0"));
    }

    // A broken list beside the program is ignored, named in the log, and the built-in list names the errors.
    void aBrokenListBesideTheProgramLeavesTheBuiltInOne_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("unclosed element") << QByteArray("<globalstatus><item name=\"X\" type=\"error\" offset=\"1\">"
                                                        "</globalstatus>")
                                          << "line 1, column ";
        QTest::newRow("empty file") << QByteArray() << "line ";
        QTest::newRow("not XML") << QByteArray("ERROR_IMU_DISCONNECT 2\n") << "line 1, column ";
        const QString noItem = QStringLiteral("no item of type \"error\" or \"status\"");
        QTest::newRow("no item") << QByteArray("<?xml version=\"1.0\"?>\n<globalstatus>\n</globalstatus>\n") << noItem;
        // Well-formed XML that is no status list.
        QTest::newRow("a web page") << QByteArray("<html><body>not a status list</body></html>") << noItem;
        QTest::newRow("no known type") << QByteArray("<globalstatus><item name=\"X\" type=\"Error\" offset=\"2\"/>"
                                                     "<item name=\"Y\" offset=\"3\"/></globalstatus>")
                                       << noItem;
        const QByteArray item = "<item name=\"E\" type=\"error\" offset=\"2\"/>";
        QTest::newRow("over the size limit") << "<globalstatus>" + item.repeated(2000) + "</globalstatus>"
                                             << "over 64 KiB";
        // 100,000 items would build as many rows at start-up, for minutes.
        QTest::newRow("more items than a list holds")
            << "<globalstatus>" + item.repeated(kMaxStatusItems + 1) + "</globalstatus>"
            << "more than 256 items";
        const QByteArray deep = QByteArray("<a>").repeated(40) + item + QByteArray("</a>").repeated(40);
        QTest::newRow("nested deeper than any list") << "<globalstatus>" + deep + "</globalstatus>"
                                                     << "line 1, column 38: elements nested deeper than 8 levels";
    }

    void aBrokenListBesideTheProgramLeavesTheBuiltInOne()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, why);
        writeOwnList(text);
        expectTheBuiltInListFor(why);
    }

    // A list beside the program that is a link (wherever it points) or a fifo is not read: start-up neither waits for
    // a writer nor reads a device without end.
    void aListThatIsNoPlainFileLeavesTheBuiltInOne_data()
    {
        QTest::addColumn<QString>("target"); // the list is a link to it; empty: the list is a fifo
        QTest::addColumn<QString>("why");
        const QString link = QStringLiteral("a symbolic link");
        QTest::newRow("a link to a fifo") << "%OUT%/pipe" << link;
        QTest::newRow("a link to a device") << "/dev/zero" << link;
        QTest::newRow("a link to a list outside") << "%OUT%/status.xml" << link;
        QTest::newRow("a fifo") << ""
                                << "not a regular file";
    }

    void aListThatIsNoPlainFileLeavesTheBuiltInOne()
    {
        QFETCH(QString, target);
        QFETCH(QString, why);
        QTemporaryDir outside;
        QVERIFY(::mkfifo(QFile::encodeName(outside.filePath(QStringLiteral("pipe"))).constData(), 0600) == 0);
        QFile list(outside.filePath(QStringLiteral("status.xml")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("<globalstatus><item name=\"OUTSIDE\" type=\"error\" offset=\"2\"/></globalstatus>");
        list.close();
        if (target.isEmpty())
            QVERIFY(::mkfifo(QFile::encodeName(ownListPath()).constData(), 0600) == 0);
        else
            QVERIFY(QFile::link(target.replace(QStringLiteral("%OUT%"), outside.path()), ownListPath()));
        expectTheBuiltInListFor(why);
    }

private:
    // The page is built with the built-in list, the one beside the program refused in the log for why.
    void expectTheBuiltInListFor(const QString& why)
    {
        testkit::StdoutCapture capture;
        qGlobalStatus page(nullptr, 0, 1, PageId::SinglePage);
        const QString log = capture.finish();
        QVERIFY2(log.contains(QStringLiteral("[status]config file parse error:") + ownListPath() +
                              QStringLiteral(": ") + why),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("the built-in list is used")), qPrintable(log));
        QCOMPARE(int(m_frame.errorNames.size()), 30);
        QCOMPARE(m_frame.errorNames.at(2), QStringLiteral("ERROR_IMU_DISCONNECT"));
        QCOMPARE(page.rows().size(), 56);
    }

    // The page reads "global.status" through the parameter table, as every page does.
    testkit::World m_world;
    testkit::StubMainFrame m_frame;
};

QTEST_MAIN(TestStatusList)
#include "test_status_list.moc"
