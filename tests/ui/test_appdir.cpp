#include "ui/resources_table.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>

namespace {

// The application directory: the folder of the executable, where the build copies the files beside the program.
QString appFile(const QString& relative)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative;
}

QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readLine()).trimmed();
}

const QStringList kHelpKeys = {"Aircraft",
                               "Mounting",
                               "Remote_Control",
                               "Remote_Control_Extend",
                               "Gain",
                               "Gain_BasicParameters",
                               "Gain_AdvanceParameters",
                               "Motor",
                               "FailSafe",
                               "IOC",
                               "Gimbal",
                               "Voltage",
                               "Limits",
                               "Gear",
                               "view",
                               "Info",
                               "tools"};

// The error bits of the status list, each of which the error list explains with a text file.
const QStringList kErrorNames = {
    "ERROR_IMU_DISCONNECT",
    "ERROR_PMU_DISCONNECT",
    "ERROR_RX_DISCONNECT",
    "ERROR_COMPASS_INIT",
    "ERROR_COMPASS_RECALI",
    "ERROR_COMPASS_OUT_RANGE",
    "ERROR_COMPASS_DISCONNECT",
    "ERROR_GPS_DISCONNECT",
    "ERROR_INPUT_CENTER_OUT_RANGE",
    "ERROR_INPUT_CALI_DATA_OUT_RANGE",
    "ERROR_NEED_RECALI_STICK_RX",
    "ERROR_NEED_RECALI_STICK_QUIT",
    "ERROR_STICK_MAPPING",
    "ERROR_CONFIG_OVER_LOW",
    "ERROR_CONFIG_OVER_HIGH",
    "ERROR_CONFIG_UNKNOWN_TYPE",
    "ERROR_CONFIG_TABLE_MODIFIED",
    "ERROR_CONFIG_TABLE_CONFLICT",
    "ERROR_CODE_EXCEPTION",
    "ERROR_SUBSCRIPT_OUT_OF_RANGE",
    "ERROR_STACK_OVERFLOW",
    "ERROR_EEPROM_LOAD",
    "ERROR_EEPROM_SAVE",
    "ERROR_EEPROM_DATA",
    "ERROR_EEPROM_BUFFER_TOO_SMALL",
    "ERROR_FLOAT_VALUE_INVALID",
    "ERROR_CONFIG_RESET_BY_UPGRADE",
    "ERROR_CONFIG_INVALID",
    "ERROR_VOLTAGE_WARNING_L1",
    "ERROR_VOLTAGE_WARNING_L2",
};

} // namespace

class TestAppdir : public QObject
{
    Q_OBJECT

private slots:
    // The language list names English and Chinese; the Chinese translation file exists beside it.
    void languageList()
    {
        QFile file(appFile(QStringLiteral("config.xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument doc;
        QVERIFY(doc.setContent(&file));
        const QDomElement root = doc.documentElement();
        QCOMPARE(root.attribute(QStringLiteral("count")).toInt(), 2);
        QStringList names;
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            names << e.attribute(QStringLiteral("shortName"));
            QVERIFY(!e.attribute(QStringLiteral("MenuText")).isEmpty());
            const QString qm = e.attribute(QStringLiteral("file"));
            if (QLocale(e.attribute(QStringLiteral("shortName"))).language() != QLocale::English)
                QVERIFY2(QFile::exists(appFile(QStringLiteral("language/") + qm)), qPrintable(qm));
        }
        QCOMPARE(names, QStringList({"en_US", "zh_CN"}));
    }

    // With the Chinese pack installed the table holds Chinese texts and points the worded pictures at their
    // "_cn" variants, which exist.
    void chineseTable()
    {
        QTranslator translator;
        QVERIFY(translator.load(appFile(QStringLiteral("language/veltro_zh_CN.qm"))));
        QCoreApplication::installTranslator(&translator);
        qResources table;
        table.loadResources();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(table.text(108), QStringLiteral("Veltro 已在运行！"));
        QCOMPARE(table.text(7), QStringLiteral("信息"));
        QCOMPARE(table.text(11), QStringLiteral(":/mult/res/mult/fs/fs_hover_cn.png"));
        for (int slot : {11, 12, 13, 14, 15, 50}) {
            QVERIFY2(table.text(slot).endsWith(QLatin1String("_cn.png")), qPrintable(QString::number(slot)));
            QVERIFY2(!QImage(table.text(slot)).isNull(), qPrintable(table.text(slot)));
        }
        QVERIFY(table.text(186).contains(QStringLiteral("电机测试异常情况")));
    }

    // Every page key has an English help page that the help pane can show.
    void helpPages()
    {
        for (const QString& key : kHelpKeys) {
            const QString path = appFile(QStringLiteral("doc/en_US/%1.html").arg(key));
            QVERIFY2(QFile::exists(path), qPrintable(path));
            QTextBrowser browser;
            browser.setSource(QUrl::fromLocalFile(path));
            QVERIFY2(browser.toPlainText().size() > 80, qPrintable(key));
        }
        // The second language has a page of its own for each (test_doc_languages keeps the two sets in step).
        QVERIFY(QFile::exists(appFile(QStringLiteral("doc/zh_CN/Aircraft.html"))));
    }

    // Tips lie in a folder per page key; every tip has a text.
    void tips()
    {
        const QDir tips(appFile(QStringLiteral("doc/en_US/tips")));
        const QStringList pages = tips.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(pages.size() >= 10);
        for (const QString& page : pages) {
            QVERIFY2(kHelpKeys.contains(page), qPrintable(page));
            const QStringList files = QDir(tips.filePath(page)).entryList({QStringLiteral("*.tips")}, QDir::Files);
            QVERIFY2(!files.isEmpty(), qPrintable(page));
            for (const QString& tip : files)
                QVERIFY2(!firstLine(tips.filePath(page + QLatin1Char('/') + tip)).isEmpty(), qPrintable(tip));
        }
        QVERIFY(QFile::exists(tips.filePath(QStringLiteral("Aircraft/Aircraft_QuadRotorX.tips"))));
    }

    // Every error bit has a text whose first line, the title, is not empty.
    void errorTexts()
    {
        for (const QString& name : kErrorNames) {
            const QString path = appFile(QStringLiteral("doc/en_US/error/%1.txt").arg(name));
            QVERIFY2(!firstLine(path).isEmpty(), qPrintable(path));
        }
    }
};

QTEST_MAIN(TestAppdir)
#include "test_appdir.moc"
