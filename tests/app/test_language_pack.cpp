// The language pack at start-up: the setting, the language list beside the program and its translation files.
#include "app/language_menu.h"
#include "app/language_pack.h"
#include "app/markup_keeping_translator.h"
#include "core/app_model.h"
#include "tests/kit/blocked_settings_file.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/time_bound.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <sys/stat.h>

namespace {

// The program reads its language list beside its executable, so the test rewrites it there;
// cleanupTestCase puts back the copy initTestCase took.
QString listPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/config.xml");
}

// A pack file that exists but does not load as a catalogue; initTestCase fills it with 64
// identical bytes.
QString damagedPackPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/language/damaged.qm");
}

// A list of one language with the given short name, file and count attribute. For example,
// list("zh_CN", "nothing.qm") names a file missing from the language folder, and a count of "0"
// claims no languages at all.
QByteArray list(const QByteArray& shortName, const QByteArray& file, const QByteArray& count = "1")
{
    return "<?xml version=\"1.0\"?><languages count=\"" + count +
           "\"><language value=\"1\" MenuText=\"X\" shortName=\"" + shortName + "\" file=\"" + file +
           "\"/></languages>";
}

// A catalogue's messages beside what a label shows with it: the translation, or the source when the translation adds
// markup.
struct Message
{
    const char* name;
    const char* context;
    const char* source;
    const char* translation;
    // Whether the loaded catalogue gives the translation (true) or the source shows instead
    // (false); the data rows turn this into the text expected.
    bool used;
};

// Each message is written in a context element of its own, so several contexts share the name
// Markup in the catalogue.
const Message kMessages[] = {
    {"a picture added", "qMainFrame", "MODE:", "<img src=\"file:///dev/zero\">\u6a21\u5f0f\uff1a", false},
    {"plain", "qMainFrame", "MC OUTPUT:", "\u8f93\u51fa\uff1a", true},
    {"the source's tags", "Markup", "<b>Note:</b> %1", "<b>\u6ce8\u610f\uff1a</b>%1", true},
    {"the source's tags reordered", "Markup", "<b>A</b> or <i>B</i>", "<i>\u4e59</i>\u6216<b>\u7532</b>", true},
    {"a tag once more", "Markup", "<b>Note</b>", "<b>\u6ce8\u610f</b><b>", false},
    {"a tag left open", "Markup", "Files", "\u6587\u4ef6<img src=x", false},
    // An entity in the first line makes a label take its text as rich text.
    {"an entity added", "Markup", "A and B", "\u7532 &lt; \u4e59", false},
    {"the source's entity", "Markup", "Save &amp; exit", "\u4fdd\u5b58&amp;\u9000\u51fa", true},
    {"a shortcut letter", "Markup", "&Copy", "\u590d\u5236(&C)", true},
};

QString markupPackPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/language/markup_zh_CN.qm");
}

// Compiles kMessages into a catalogue with Qt's own tool, as the program's catalogues are made.
bool writeMarkupPack()
{
    // The .ts source lives in a folder removed on return, while the compiled catalogue goes into
    // the language folder beside the program, where a list can name it.
    QTemporaryDir folder;
    const QString ts = folder.filePath(QStringLiteral("markup_zh_CN.ts"));
    QFile file(ts);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    xml.writeAttribute(QStringLiteral("language"), QStringLiteral("zh_CN"));
    for (const Message& message : kMessages) {
        xml.writeStartElement(QStringLiteral("context"));
        xml.writeTextElement(QStringLiteral("name"), QString::fromUtf8(message.context));
        xml.writeStartElement(QStringLiteral("message"));
        xml.writeTextElement(QStringLiteral("source"), QString::fromUtf8(message.source));
        xml.writeTextElement(QStringLiteral("translation"), QString::fromUtf8(message.translation));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    file.close();
    QProcess lrelease;
    lrelease.start(QStringLiteral(VELTRO_LRELEASE),
                   {QStringLiteral("-silent"), ts, QStringLiteral("-qm"), markupPackPath()});
    // A catalogue counts as made only when the tool finished within the stuck bound, exited
    // normally with code 0 and left the file.
    return lrelease.waitForFinished(testkit::kStuckAfterMs) && lrelease.exitStatus() == QProcess::NormalExit &&
           lrelease.exitCode() == 0 && QFile::exists(markupPackPath());
}

} // namespace

class TestLanguagePack : public QObject
{
    Q_OBJECT

private slots:
    // Keeps the shipped list for restoring, requires the shipped Chinese pack, and writes the
    // damaged and markup packs that later rows name.
    void initTestCase()
    {
        QFile original(listPath());
        QVERIFY(original.open(QIODevice::ReadOnly));
        m_original = original.readAll();
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/language/veltro_zh_CN.qm")));
        QFile damaged(damagedPackPath());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(64, '\x3c'));
        QVERIFY(writeMarkupPack());
    }
    void cleanupTestCase()
    {
        writeList(m_original);
        QFile::remove(damagedPackPath());
        QFile::remove(markupPackPath());
    }
    void init()
    {
        // Runs before every row, so a language set by one row does not reach the next: no stored
        // settings, English as the current name, an empty model value and the C locale.
        QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).clear();
        currentLanguageName = QStringLiteral("en_US");
        qAppModel::instance()->value("language").clear();
        QLocale::setDefault(QLocale::c());
    }

    void load_data()
    {
        // A QLocale language number stored as the setting before loading.
        QTest::addColumn<int>("setting");     // -1: none stored
        QTest::addColumn<QByteArray>("list"); // empty: no list
        QTest::addColumn<QString>("printed");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("model");
        const int chinese = int(QLocale::Chinese);
        // The test runs in the C locale (main below), which counts as English.
        QTest::newRow("first start, C locale")
            << -1 << list("zh_CN", "veltro_zh_CN.qm") << "Default language : C\nLanguage :English \n"
            << false << "en_US"
            << "en_US";
        QTest::newRow("English") << int(QLocale::English) << list("zh_CN", "veltro_zh_CN.qm") << "Language :English \n"
                                 << false << "en_US"
                                 << "en_US";
        // 0 is QLocale::AnyLanguage, which loads no pack and stays English.
        QTest::newRow("any language") << 0 << list("zh_CN", "veltro_zh_CN.qm") << "Language :English \n"
                                      << false << "en_US"
                                      << "en_US";
        QTest::newRow("a pack") << chinese << list("zh_CN", "veltro_zh_CN.qm") << "App set language : Chinese\n"
                                << true << "zh_CN"
                                << "zh_CN";
        // The current name follows the setting while the model stays English, since no pack was
        // installed.
        QTest::newRow("pack missing") << chinese << list("zh_CN", "nothing.qm")
                                      << "Error:Language pack \xe3\x80\x90"
                                         "Chinese\xe3\x80\x91not found!\n"
                                      << false << "zh_CN"
                                      << "en_US";
        QTest::newRow("pack damaged") << chinese << list("zh_CN", "damaged.qm")
                                      << "Error:Language pack \xe3\x80\x90"
                                         "Chinese\xe3\x80\x91is damaged or unreadable!\n"
                                      << false << "zh_CN"
                                      << "en_US";
        // A file leaving the language folder is reported as not found, although the shipped pack
        // lies where the path leads.
        QTest::newRow("pack outside the folder") << chinese << list("zh_CN", "../language/veltro_zh_CN.qm")
                                                 << "Error:Language pack \xe3\x80\x90"
                                                    "Chinese\xe3\x80\x91not found!\n"
                                                 << false << "zh_CN"
                                                 << "en_US";
        // A short name leaving its folder is dropped without a word, as is a list that counts no
        // languages or has no count.
        QTest::newRow("name outside the folders")
            << chinese << list("../zh_CN", "veltro_zh_CN.qm") << "" << false << "en_US"
            << "en_US";
        QTest::newRow("count 0") << chinese << list("zh_CN", "veltro_zh_CN.qm", "0") << "" << false << "en_US"
                                 << "en_US";
        QTest::newRow("no count") << chinese << QByteArray("<l><e shortName=\"zh_CN\" file=\"veltro_zh_CN.qm\"/></l>")
                                  << "" << false << "en_US"
                                  << "en_US";
        // Only the start is compared here, since the parser's own message follows it.
        QTest::newRow("not XML") << chinese << QByteArray("<languages count=\"1\">")
                                 << "[language]config file parse error:" << false << "en_US"
                                 << "en_US";
        QTest::newRow("no list") << chinese << QByteArray() << "Error:Language config file not found!\n"
                                 << false << "en_US"
                                 << "en_US";
    }
    void load()
    {
        QFETCH(int, setting);
        QFETCH(QByteArray, list);
        QFETCH(QString, printed);
        QFETCH(bool, installed);
        QFETCH(QString, current);
        QFETCH(QString, model);
        if (setting >= 0)
            QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).setValue(QStringLiteral("language"), setting);
        writeList(list);

        MarkupKeepingTranslator translator;
        QTranslator qtTranslator;
        testkit::StdoutCapture capture;
        loadLanguagePack(translator, qtTranslator);
        // Each UTF-8 byte arrives as its own Latin-1 character; toLatin1 gives the bytes back and
        // fromUtf8 decodes them, so the brackets around the language name compare as written in
        // the rows.
        const QString out = QString::fromUtf8(capture.finish().toLatin1()); // the capture reads bytes as Latin-1
        // An empty expected text means nothing may be printed; otherwise the output need only
        // start with it.
        if (printed.isEmpty())
            QCOMPARE(out, QString());
        else
            QVERIFY2(out.startsWith(printed), qPrintable(out));
        QCOMPARE(!translator.isEmpty(), installed);
        // Qt's own texts (the file dialog's, a text field's context menu) follow the program's language.
        QCOMPARE(!qtTranslator.isEmpty(), installed);
        // Both the program's and Qt's catalogues are installed or neither, so a text of Qt's own
        // dialogs changes exactly when the pack loads.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"), installed);
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy") != QStringLiteral("&Copy"), installed);
        QCOMPARE(currentLanguageName, current);
        QCOMPARE(qAppModel::instance()->value("language"), model);
        // Qt's own words, numbers and dates (the file dialog's sizes and dates) in the language shown; the C locale
        // is English enough to stay.
        QCOMPARE(QLocale().name(), installed ? QStringLiteral("zh_CN") : QStringLiteral("C"));
        // The list path is recorded in every case, whether the list was found or not.
        QCOMPARE(languageListPath, listPath());
        // A first start must store the language it worked out, so the next start finds a setting.
        if (setting < 0)
            QVERIFY(QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).contains(QStringLiteral("language")));
        if (installed) {
            // The application's translation goes through the installed translator, and must differ
            // from the source so the pack really translates.
            QCOMPARE(QCoreApplication::translate("qResources", "Basic"), translator.translate("qResources", "Basic"));
            QVERIFY(QCoreApplication::translate("qResources", "Basic") != QStringLiteral("Basic"));
            // Removed so the next row starts with no catalogue installed.
            QCoreApplication::removeTranslator(&translator);
            QCoreApplication::removeTranslator(&qtTranslator);
        }
    }

    // A translation may hold only the markup of its source: one that adds any is not used as the catalogue is loaded,
    // and the source shows.
    void aTranslationThatAddsMarkupIsNotUsed_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        // One row per message, named after it; the text expected is the translation when used is
        // true and the source otherwise.
        for (const Message& message : kMessages)
            QTest::newRow(message.name) << QString::fromUtf8(message.context) << QString::fromUtf8(message.source)
                                        << QString::fromUtf8(message.used ? message.translation : message.source);
    }

    void aTranslationThatAddsMarkupIsNotUsed()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, shown);
        // Every row loads the markup catalogue as the Chinese pack.
        QSettings(QStringLiteral("ZUD"), QStringLiteral("T6"))
            .setValue(QStringLiteral("language"), int(QLocale::Chinese));
        writeList(list("zh_CN", "markup_zh_CN.qm"));
        MarkupKeepingTranslator translator;
        QTranslator qtTranslator;
        testkit::StdoutCapture capture;
        loadLanguagePack(translator, qtTranslator);
        const QString out = capture.finish();
        QVERIFY2(out.startsWith(QStringLiteral("App set language : Chinese\n")), qPrintable(out));
        // translate takes byte strings, so the context and source go through UTF-8 as the
        // catalogue was written.
        QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()), shown);
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::removeTranslator(&qtTranslator);
    }

    // A shipped translation that added markup would silently show its English source.
    void everyShippedTranslationKeepsItsMarkup()
    {
        // Reads the .ts sources in the source tree, not compiled catalogues, so the check sees the
        // translations as written.
        const QDir folder(QStringLiteral(VELTRO_SOURCE_DIR "/appdir/language"));
        const QStringList files = folder.entryList({QStringLiteral("*.ts")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        int checked = 0;
        for (const QString& name : files) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QXmlStreamReader reader(&file);
            QString source;
            while (!reader.atEnd()) {
                if (reader.readNext() != QXmlStreamReader::StartElement)
                    continue;
                // The source is kept for the translation that follows it in the same message, and
                // is compared with it.
                if (reader.name() == u"source") {
                    source = reader.readElementText();
                } else if (reader.name() == u"translation") {
                    // Child elements are taken into the text instead of stopping the reader, so a
                    // translation holding markup elements is still checked.
                    const QString translation = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                    QVERIFY2(!addsMarkup(source, translation), qPrintable(name + QStringLiteral(": ") + translation));
                    ++checked;
                }
            }
            QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        }
        // More than 100 translations must have been checked, so a folder of empty or unreadable
        // files cannot pass.
        QVERIFY(checked > 100);
    }

    // The first start stores the system's language for the next; a settings file that cannot take it is said so.
    void aFirstStartThatCannotSaveTheLanguageSaysSo()
    {
        QString out;
        {
            // The block lasts only for this scope, so the settings file is usable again before the
            // checks below.
            const testkit::BlockedSettingsFile blocked;
            QVERIFY(blocked.isBlocked());
            MarkupKeepingTranslator translator;
            QTranslator qtTranslator;
            testkit::StdoutCapture capture;
            loadLanguagePack(translator, qtTranslator);
            out = capture.finish();
        }
        QVERIFY2(out.contains(QStringLiteral("Error:could not write the settings file ")) &&
                     out.contains(QStringLiteral(": the language is not saved\n")),
                 qPrintable(out));
        // After the failed save the start-up still ends in English.
        QVERIFY2(out.endsWith(QStringLiteral("Language :English \n")), qPrintable(out));
    }

    // A list that is there but is no plain list is logged with its reason, at start-up and by the language menu,
    // and sets no language: one that cannot be opened (a folder, a link wherever it points, a fifo) and one that
    // names more languages or nests deeper than any list.
    void aListThatIsNoPlainListIsLogged_data()
    {
        QTest::addColumn<QString>("kind");   // "folder", "fifo", "link" (to target) or "text" (the list)
        QTest::addColumn<QString>("target"); // %OUT% a folder outside, holding a good list and a fifo
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("printed"); // at start-up, after the list's path where it is named
        QTest::addColumn<QString>("byMenu");  // by the menu
        const auto row = [](const char* name, const char* kind, const char* target, const QByteArray& text,
                            const QString& printed, const QString& byMenu) {
            QTest::newRow(name) << QString(kind) << QString(target) << text << printed << byMenu;
        };
        // %1 stands for the list's path and is filled in by withPath.
        const QString opened = QStringLiteral("Error:Language config file could not be opened: %1: ");
        const QString notPlain = opened + QStringLiteral("not a regular file");
        const QString link = opened + QStringLiteral("a symbolic link");
        const QString parse = QStringLiteral("Error:config file parse error,language set failed!");
        row("a folder in its place", "folder", "", {}, notPlain, notPlain);
        row("a fifo", "fifo", "", {}, notPlain, notPlain);
        row("a link to a fifo", "link", "%OUT%/pipe", {}, link, link);
        row("a link to a device", "link", "/dev/zero", {}, link, link);
        row("a link to a list outside", "link", "%OUT%/config.xml", {}, link, link);
        const QByteArray entry = "<language MenuText=\"X\" shortName=\"zh_CN\" file=\"veltro_zh_CN.qm\"/>";
        // One entry beyond kMaxLanguages, while the count attribute still says 1, so only the
        // number of elements is over.
        row("more languages than a list holds", "text", "",
            "<languages count=\"1\">" + entry.repeated(kMaxLanguages + 1) + "</languages>",
            "[language]config file parse error:more than 64 languages", parse);
        // Forty nested elements, far deeper than the bound the message names.
        const QByteArray deep = QByteArray("<a>").repeated(40) + QByteArray("</a>").repeated(40);
        row("nested deeper than any list", "text", "", "<languages count=\"1\">" + deep + entry + "</languages>",
            "[language]config file parse error:elements nested deeper than 8 levels", parse);
    }

    void aListThatIsNoPlainListIsLogged()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        QFETCH(QByteArray, text);
        QFETCH(QString, printed);
        QFETCH(QString, byMenu);
        QSettings(QStringLiteral("ZUD"), QStringLiteral("T6"))
            .setValue(QStringLiteral("language"), int(QLocale::Chinese));
        // A folder outside the program's holds a fifo and a copy of the shipped list, so a link
        // may point at a good list and must still be refused.
        QTemporaryDir outside;
        QVERIFY(::mkfifo(QFile::encodeName(outside.filePath(QStringLiteral("pipe"))).constData(), 0600) == 0);
        QFile good(outside.filePath(QStringLiteral("config.xml")));
        QVERIFY(good.open(QIODevice::WriteOnly) && good.write(m_original) == m_original.size());
        good.close();
        // Clears whatever the previous row left; for every kind but text the text is empty, so
        // nothing is written and the odd object is made in its place below.
        writeList(text);
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(listPath()));
        else if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(listPath()).constData(), 0600) == 0);
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(target.replace(QStringLiteral("%OUT%"), outside.path()), listPath()));
        MarkupKeepingTranslator translator;
        QTranslator qtTranslator;
        testkit::StdoutCapture capture;
        loadLanguagePack(translator, qtTranslator);
        QString out = capture.finish();
        const auto withPath = [](QString line) { return line.replace(QStringLiteral("%1"), listPath()); };
        QVERIFY2(out.startsWith(withPath(printed)), qPrintable(out));
        QVERIFY(translator.isEmpty());
        QCOMPARE(currentLanguageName, QStringLiteral("en_US"));

        QWidget menus;
        testkit::StdoutCapture menuCapture;
        // The menu reads the list again in its constructor and must log the same reason.
        const LanguageMenu menu(&menus);
        out = menuCapture.finish();
        // The fifo, link or folder is cleared before the checks, since a failing check ends the
        // row at once and would leave it for the next.
        writeList(QByteArray());
        QVERIFY2(out.startsWith(withPath(byMenu)), qPrintable(out));
        QVERIFY(menu.button()->isHidden());
    }

private:
    static void writeList(const QByteArray& text)
    {
        // A folder is taken away recursively, and a file, fifo or link by remove; an empty text
        // then leaves no list at all.
        QDir(listPath()).removeRecursively();
        QFile::remove(listPath());
        if (text.isEmpty())
            return;
        QFile file(listPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray m_original;
};

int main(int argc, char** argv)
{
    // The system locale of this test is C, whatever the machine's.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    // A full QApplication, since the language menu builds widgets.
    QApplication app(argc, argv);
    TestLanguagePack test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_language_pack.moc"
