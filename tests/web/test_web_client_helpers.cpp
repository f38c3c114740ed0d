// The web client's pure helpers: version texts, the percent-decoder, module names, address schemes, console texts
// and the choice of the online help address.
#include "core/app_model.h"
#include "web/web_client/console_text.h"
#include "web/web_client/data_uploader.h"
#include "web/web_client/module_names.h"
#include "web/web_client/percent_decoding.h"
#include "web/web_client/web_address.h"

#include <QDomDocument>
#include <QTest>

// Each private slot ending in _data fills a table. QTest runs the slot of the same name without
// the suffix once for each row, and QFETCH reads the columns by the names given to addColumn.
class TestWebClientHelpers : public QObject
{
    Q_OBJECT

private slots:
    void compareVersion_data();
    void compareVersion();
    void versionToInt_data();
    void versionToInt();
    void percentDecoding_data();
    void percentDecoding();
    void moduleNames_data();
    void moduleNames();
    void webAddresses_data();
    void webAddresses();
    void printableText();
    void onlineHelpByLanguage_data();
    void onlineHelpByLanguage();
};

void TestWebClientHelpers::compareVersion_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<int>("result");
    QTest::newRow("nothing installed") << ""
                                       << "0.0.0.1" << 1;
    QTest::newRow("zero installed") << "0"
                                    << "0.0.0.0" << 1;
    QTest::newRow("equal") << "1.0.4.0"
                           << "1.0.4.0" << 0;
    QTest::newRow("older offer") << "1.2.0.0"
                                 << "1.1.9.9" << -1;
    QTest::newRow("missing parts are 0") << "1.0"
                                         << "1.0.0.1" << 1;
    QTest::newRow("difference of the first part that differs") << "1.0.4.0"
                                                               << "1.0.9.0" << 5;
    QTest::newRow("reading stops at a non-number") << "1.x.5.0"
                                                   << "1.0.0.0" << 0;
}

void TestWebClientHelpers::compareVersion()
{
    QFETCH(QString, current);
    QFETCH(QString, offered);
    QFETCH(int, result);
    QCOMPARE(DataUploader::compareVersion(current, offered), result);
}

void TestWebClientHelpers::versionToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("packed");
    QTest::newRow("four parts") << "1.0.4.0" << quint32(0x01000400);
    QTest::newRow("two parts") << "2.1" << quint32(0x02010000);
    QTest::newRow("part over 255 keeps its low byte") << "1.300.0.0" << quint32(0x012C0000);
    QTest::newRow("256 in front") << "256.1.0.0" << quint32(0x00010000);
    QTest::newRow("empty") << "" << quint32(0);
    QTest::newRow("not a version") << "abc" << quint32(0);
}

void TestWebClientHelpers::versionToInt()
{
    QFETCH(QString, text);
    QFETCH(quint32, packed);
    QCOMPARE(DataUploader::versionToInt(text), packed);
}

void TestWebClientHelpers::percentDecoding_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("decoded");
    // A percent sign followed by two hexadecimal digits of either case becomes that byte; any
    // other percent sign is copied as it is.
    QTest::newRow("brackets") << QByteArray("%3Ca%3E") << QByteArray("<a>");
    QTest::newRow("letter in an address") << QByteArray("http://h/%41") << QByteArray("http://h/A");
    QTest::newRow("lower-case digits") << QByteArray("%c3%a9") << QByteArray("\xc3\xa9");
    QTest::newRow("not hexadecimal stays") << QByteArray("%zz") << QByteArray("%zz");
    QTest::newRow("one digit stays") << QByteArray("a%4") << QByteArray("a%4");
    QTest::newRow("percent at the end") << QByteArray("100%") << QByteArray("100%");
    // In "%%41" the first percent sign is not followed by two hex digits, so it stays, and "%41"
    // then decodes to "A". A plus sign is never turned into a space.
    QTest::newRow("double percent") << QByteArray("%%41") << QByteArray("%A");
    QTest::newRow("plus stays") << QByteArray("a+b") << QByteArray("a+b");
}

void TestWebClientHelpers::percentDecoding()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, decoded);
    QCOMPARE(web::percentDecoded(text), decoded);
}

void TestWebClientHelpers::moduleNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("series");
    // Display names come from the id alone, and series names from the model's "series" plus a
    // suffix. Id 10 has only a series name, and ids outside the known set, such as 5, 16 and -1,
    // give two empty names.
    QTest::newRow("main controller") << 1 << ""
                                     << "Main Controller"
                                     << "t6";
    QTest::newRow("gps") << 3 << ""
                         << "GPS"
                         << "t6_gps";
    QTest::newRow("receiver 2.4G") << 9 << "2.4G"
                                   << "Receiver 2.4G"
                                   << "t6_receiver24G";
    // The receiver's names depend on the model's "receiver_freq". "2.4G" gives "Receiver 2.4G" and
    // "t6_receiver24G", while an empty frequency gives "Receiver" and no series name at all.
    QTest::newRow("receiver unknown") << 9 << ""
                                      << "Receiver"
                                      << "";
    QTest::newRow("nv08c has no display name") << 10 << ""
                                               << ""
                                               << "t6_nv08c";
    QTest::newRow("adapter") << 15 << ""
                             << "ZLink Adapter"
                             << "t6_zlink_adapter";
    QTest::newRow("no module 5") << 5 << ""
                                 << ""
                                 << "";
    QTest::newRow("no module 16") << 16 << ""
                                  << ""
                                  << "";
    QTest::newRow("negative") << -1 << ""
                              << ""
                              << "";
}

void TestWebClientHelpers::moduleNames()
{
    QFETCH(int, id);
    QFETCH(QString, frequency);
    QFETCH(QString, display);
    QFETCH(QString, series);
    // The model is one shared instance whose values outlive each row, so both values are set anew
    // before every call; value() returns something assignable here.
    qAppModel::instance()->value("series") = QStringLiteral("t6");
    qAppModel::instance()->value("receiver_freq") = frequency;
    QCOMPARE(moduleDisplayName(id), display);
    QCOMPARE(moduleSeriesName(id), series);
}

void TestWebClientHelpers::webAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("http") << "http://127.0.0.1:80/doc" << true;
    QTest::newRow("https upper case") << "HTTPS://example.org/a?b=1" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.org/x" << false;
    QTest::newRow("no host") << "http:///x" << false;
    QTest::newRow("relative") << "/en_US" << false;
}

void TestWebClientHelpers::webAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(web::isWebAddress(text), accepted);
    // A rejected address becomes an empty string, and an accepted one is returned unchanged.
    QCOMPARE(web::webAddressOrEmpty(text, "test"), accepted ? text : QString());
}

void TestWebClientHelpers::printableText()
{
    // ESC, CR, LF, tab and BEL are dropped while the printable "[2J" after ESC stays, so the text
    // can neither act as a terminal sequence nor start a line of its own. Non-ASCII letters such
    // as é pass through.
    QCOMPARE(web::printableText(QStringLiteral("ok\x1b[2J\r\nfake line\t\x07!")), QStringLiteral("ok[2Jfake line!"));
    QCOMPARE(web::printableText(QStringLiteral("t6 \u00e9")), QStringLiteral("t6 \u00e9"));
}

void TestWebClientHelpers::onlineHelpByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("chosen");
    // The help page lists p children with a language attribute. A match picks its address, the
    // last of several matches wins (de2 over de1), and with no match the first child is used.
    const QString page = "<page_main><p language=\"zh_CN\">http://h/zh</p><p language=\"en_US\">http://h/en</p>"
                         "<p language=\"de_DE\">http://h/de1</p><p language=\"de_DE\">http://h/de2</p></page_main>";
    QTest::newRow("matching child") << "en_US" << page << "http://h/en";
    QTest::newRow("no child for the language: the first") << "fr_FR" << page << "http://h/zh";
    QTest::newRow("two children: the second") << "de_DE" << page << "http://h/de2";
    // With no matching language and a text node as the first child, nothing is chosen, even though
    // a p element follows.
    QTest::newRow("first child not an element") << "fr_FR"
                                                << "<page_main>text<p language=\"x\">http://h/x</p></page_main>"
                                                << "";
    // A chosen address that is not http or https is stored as an empty string.
    QTest::newRow("not a web address") << "en_US"
                                       << "<page_main><p language=\"en_US\">file:///etc/passwd</p></page_main>"
                                       << "";
    QTest::newRow("missing page") << "en_US"
                                  << ""
                                  << "";
}

void TestWebClientHelpers::onlineHelpByLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, page);
    QFETCH(QString, chosen);
    qAppModel::instance()->value("language") = language;
    // The stale value shows that every row overwrites the stored address, empty results included.
    qAppModel::instance()->value("online_help_info_url") = QStringLiteral("stale");
    QDomDocument document;
    // Wrapping the page in a root element makes page_main its child. An empty page leaves
    // "<D></D>", whose missing page_main gives a null element; this is the "missing page" row.
    document.setContent("<D>" + page + "</D>");
    DataUploader client;
    client.parseOnlineHelp(document.documentElement().firstChildElement("page_main"), 2);
    QCOMPARE(qAppModel::instance()->value("online_help_info_url"), chosen);
}

QTEST_GUILESS_MAIN(TestWebClientHelpers)
#include "test_web_client_helpers.moc"
