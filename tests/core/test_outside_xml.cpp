// XML from outside becomes a tree only in a shape Qt's reader reads in time linear in its size: decoded as the reader
// would decode it, with no document type declaration (whose entities Qt expands without a bound on their total), no
// start tag of more attributes than any real document gives (Qt checks them pairwise) and no nesting deeper than the
// limit (found by a streaming pass that stops at the first element too deep), and no more nodes and attributes than
// the program's largest documents need. What is not XML is left to the parser.
#include "app/language_list.h"
#include "core/outside_xml.h"
#include "pages/info/status_list.h"
#include "sim/web/web_documents.h"
#include "tests/kit/time_bound.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTest>

namespace {

QByteArray nested(int depth, const QByteArray& inner = QByteArray())
{
    return QByteArray("<a>").repeated(depth) + inner + QByteArray("</a>").repeated(depth);
}

// An element with count attributes, each holding value.
QByteArray withAttributes(int count, const QByteArray& value = "'1'")
{
    QByteArray tag = "<D";
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=" + value;
    return tag + "/>";
}

// An entity of size characters referred to refs times: its expansion is size * refs characters.
QByteArray entityBomb(int size, int refs)
{
    return "<!DOCTYPE D [<!ENTITY b \"" + QByteArray(size, 'A') + "\">]><D><x>" + QByteArray("&b;").repeated(refs) +
           "</x></D>";
}

// The reply size limit (web::kMaxXmlReplyBytes, qLogin::kMaxReplyBytes).
constexpr int kReplyBytes = 1024 * 1024;

// A root holding the child repeated until the text reaches the reply size limit.
QByteArray filledReply(const QByteArray& child, const QByteArray& head = "<r>", const QByteArray& tail = "</r>")
{
    return head + child.repeated((kReplyBytes - head.size() - tail.size()) / child.size()) + tail;
}

// A status list at its item limit, each item with every attribute the reader knows.
QByteArray fullStatusList()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- every bit -->\n<globalstatus>\n";
    for (int i = 0; i < kMaxStatusItems; ++i)
        text += "\t<item name=\"STATUS_BIT_" + QByteArray::number(i) + "\" type=\"status\" offset=\"" +
                QByteArray::number(i) + "\" hide=\"false\"/>\n";
    return text + "</globalstatus>\n";
}

// Parses text both as the replies are (bytes) and as the lists are (decoded text), expecting the same outcome; a
// refusal's description starts with message.
void expectParsed(const QByteArray& text, bool parsed, const QString& message)
{
    QDomDocument document;
    outsidexml::Error error;
    QCOMPARE(outsidexml::parse(text, document, &error), parsed);
    QCOMPARE(document.isNull(), !parsed);
    if (!parsed) {
        const QString described = outsidexml::describe(error);
        QVERIFY2(described.startsWith(message), qPrintable(described));
    }
    QDomDocument fromText;
    QCOMPARE(outsidexml::parse(QString::fromUtf8(text), fromText), parsed);
}

void addColumns()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("message"); // the start of the error's description
}

} // namespace

class TestOutsideXml : public QObject
{
    Q_OBJECT

private slots:
    void onlyDocumentsWithinTheDepthBecomeTrees_data()
    {
        addColumns();
        const int limit = outsidexml::kMaxDepth;
        QTest::newRow("at the limit") << nested(limit - 1, "<b/>") << true << QString();
        QTest::newRow("one level too deep")
            << nested(limit + 1) << false
            << QStringLiteral("line 1, column %1: elements nested deeper than %2 levels")
                   .arg(3 * (limit + 1))
                   .arg(limit);
        // Depth falls again at each end tag: many deep branches side by side are no deeper than one.
        QTest::newRow("deep branches side by side")
            << "<r>" + nested(limit - 1).repeated(50) + "</r>" << true << QString();
        // 980 KB, under the reply limit of 1 MiB: refused at its node limit, before the depth is judged.
        QTest::newRow("140,000 deep") << nested(140000) << false
                                      << QStringLiteral("line 1, column %1: more than %2 elements")
                                             .arg(3 * outsidexml::kMaxNodes + 1)
                                             .arg(outsidexml::kMaxNodes);
        // The tree is built without namespace processing: a prefix no declaration binds is no error to it.
        QTest::newRow("under an undeclared prefix")
            << "<p:r>" + nested(limit) + "</p:r>" << false
            << QStringLiteral("line 1, column %1: elements nested deeper than %2 levels").arg(5 + 3 * limit).arg(limit);
        QTest::newRow("not XML") << QByteArray("<a><b></a>") << false << QStringLiteral("line 1, column ");
    }

    void onlyDocumentsWithinTheDepthBecomeTrees()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, parsed);
        QFETCH(QString, message);
        QElapsedTimer timer;
        timer.start();
        expectParsed(text, parsed, message);
        // Without the pass a tree 140,000 deep takes minutes to build and ends the stack when it is torn down.
        QVERIFY2(timer.elapsed() < testkit::kStuckAfterMs, qPrintable(QString::number(timer.elapsed())));
    }

    // Refused by the pass's own message, so before the reader expanded an entity or compared an attribute.
    void noDeclarationReachesTheParser_data()
    {
        addColumns();
        const QString declaration = QStringLiteral("line 1, column 1: a document type declaration");
        // 4 MB once expanded; the 1 MB reply of 340,000 references to 4,000 characters grows to gigabytes.
        QTest::newRow("entity bomb") << entityBomb(4000, 1000) << false << declaration;
        QTest::newRow("no entities") << QByteArray("<!DOCTYPE D><D/>") << false << declaration;
        QTest::newRow("after the XML declaration")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE D [<!ENTITY b \"x\">]><D>&b;</D>") << false
            << QStringLiteral("line 2, column 1: a document type declaration");
        QTest::newRow("entity declaration alone")
            << QByteArray("<!ENTITY b \"x\"><D/>") << false << QStringLiteral("line 1, column 1: a markup declaration");
        QTest::newRow("inside the root") << QByteArray("<D>\n  <!DOCTYPE D></D>") << false
                                         << QStringLiteral("line 2, column 3: a document type declaration");
        // A tag ends at '<' as the parser ends it: a declaration does not hide in an unclosed tag.
        QTest::newRow("after an unclosed tag")
            << QByteArray("<D x='1' <!DOCTYPE D>") << false << QStringLiteral("line 1, column 10: a document type");
        // Text inside a comment, a CDATA section or a processing instruction declares nothing.
        QTest::newRow("in a comment") << QByteArray("<!-- <!DOCTYPE D> --><D/>") << true << QString();
        QTest::newRow("in CDATA") << QByteArray("<D><![CDATA[<!DOCTYPE D> <a>]]></D>") << true << QString();
        QTest::newRow("in a processing instruction") << QByteArray("<?p <!DOCTYPE D>?><D/>") << true << QString();
        QTest::newRow("in a quoted value") << QByteArray("<D a=\"&lt;!DOCTYPE D>\"/>") << true << QString();
        QTest::newRow("after a comment") << QByteArray("<!-- x --><!DOCTYPE D><D/>") << false
                                         << QStringLiteral("line 1, column 11: a document type declaration");
    }

    void noDeclarationReachesTheParser()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, parsed);
        QFETCH(QString, message);
        expectParsed(text, parsed, message);
    }

    void aStartTagHoldsAtMostTheLimitOfAttributes_data()
    {
        addColumns();
        const int limit = outsidexml::kMaxAttributes;
        const QString tooMany = QStringLiteral("line 1, column 1: a tag with more than 64 attributes");
        QTest::newRow("at the limit") << withAttributes(limit) << true << QString();
        QTest::newRow("one over") << withAttributes(limit + 1) << false << tooMany;
        // A tag ends at a '>' outside its quoted values, so values holding '>' or '=' do not end it or count.
        QTest::newRow("'>' in values, one over") << withAttributes(limit + 1, "\">\"") << false << tooMany;
        QTest::newRow("'>' in single quoted values, one over") << withAttributes(limit + 1, "'>'") << false << tooMany;
        QTest::newRow("'=' in values, at the limit") << withAttributes(limit, "'a=b=c'") << true << QString();
        QTest::newRow("each tag counted alone")
            << "<r>" + withAttributes(limit).repeated(3) + "</r>" << true << QString();
        QTest::newRow("one over in a child") << "<r>\n" + withAttributes(limit + 1) + "</r>" << false
                                             << QStringLiteral("line 2, column 1: a tag with more than 64");
        // 979 KB, under the reply limit: Qt's pairwise check took a minute on it.
        QTest::newRow("90,000") << withAttributes(90000) << false << tooMany;
    }

    void aStartTagHoldsAtMostTheLimitOfAttributes()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, parsed);
        QFETCH(QString, message);
        expectParsed(text, parsed, message);
    }

    // A tree costs its reader several times plain text for each node and attribute, so a document holds only what
    // the program's largest ones need: the three 1 MiB shapes first, each refused at the first node or attribute over.
    void aDocumentHoldsAtMostTheNodesAndAttributesRealOnesNeed_data()
    {
        addColumns();
        const int nodes = outsidexml::kMaxNodes;
        const QString tooManyNodes = QStringLiteral(
                                         "more than %1 elements, comments, processing instructions and CDATA sections")
                                         .arg(nodes);
        const QString tooManyAttributes = QStringLiteral("more than %1 attributes in all")
                                              .arg(outsidexml::kMaxDocumentAttributes);
        const auto at = [](int line, qsizetype column, const QString& message) {
            return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
        };
        // 2.8 s frozen as a configuration reply; a tag a line, so the tag past the limit is named by its line.
        const int perTag = outsidexml::kMaxAttributes;
        QTest::newRow("1 MiB of 64-attribute tags")
            << filledReply(withAttributes(perTag, "''") + "\n", "<r>\n") << false
            << at(outsidexml::kMaxDocumentAttributes / perTag + 2, 1, tooManyAttributes);
        // The root is the first node, so the element past the limit is child number kMaxNodes.
        QTest::newRow("262,000 empty elements")
            << filledReply("<a/>") << false << at(1, 3 + 4 * (nodes - 1) + 1, tooManyNodes);
        QTest::newRow("260,000 siblings at depth 31")
            << filledReply("<a/>", QByteArray("<a>").repeated(30), QByteArray("</a>").repeated(30)) << false
            << at(1, 3 * 30 + 4 * (nodes - 30) + 1, tooManyNodes);

        // Every kind of node counts; end tags and text do not.
        QTest::newRow("elements at the limit")
            << "<r>" + QByteArray("<a>x</a>").repeated(nodes - 1) + "</r>" << true << QString();
        QTest::newRow("elements, one over") << "<r>" + QByteArray("<a/>").repeated(nodes) + "</r>" << false
                                            << at(1, 3 + 4 * (nodes - 1) + 1, tooManyNodes);
        QTest::newRow("comments, one over") << "<r>" + QByteArray("<!---->").repeated(nodes) + "</r>" << false
                                            << at(1, 3 + 7 * (nodes - 1) + 1, tooManyNodes);
        QTest::newRow("instructions, one over") << "<r>" + QByteArray("<?p?>").repeated(nodes) + "</r>" << false
                                                << at(1, 3 + 5 * (nodes - 1) + 1, tooManyNodes);
        QTest::newRow("CDATA sections, one over") << "<r>" + QByteArray("<![CDATA[]]>").repeated(nodes) + "</r>"
                                                  << false << at(1, 3 + 12 * (nodes - 1) + 1, tooManyNodes);
        QTest::newRow("the XML declaration counts")
            << "<?xml version='1.0'?><r>" + QByteArray("<a/>").repeated(nodes - 2) + "<!---->" + "</r>" << false
            << at(1, 24 + 4 * (nodes - 2) + 1, tooManyNodes);

        // Attributes count across tags; a tag of the whole limit on one line each.
        const QByteArray full = withAttributes(perTag) + "\n";
        const int fullTags = outsidexml::kMaxDocumentAttributes / perTag;
        QTest::newRow("attributes at the limit") << "<r>\n" + full.repeated(fullTags) + "</r>" << true << QString();
        QTest::newRow("attributes, one over")
            << "<r>\n" + full.repeated(fullTags) + "<a b='1'/></r>" << false << at(fullTags + 2, 1, tooManyAttributes);

        // The largest documents the program reads, with their limits' margin to spare.
        QStringList languages;
        for (int i = 0; i < kMaxLanguages; ++i)
            languages += QStringLiteral("l%1").arg(i);
        const QString base = QStringLiteral("http://127.0.0.1:8080");
        QTest::newRow("configuration reply, a help page in every language")
            << websim::documents::configuration(base, websim::documents::ownAddresses(base), languages) << true
            << QString();
        QTest::newRow("status list at its item limit") << fullStatusList() << true << QString();
    }

    void aDocumentHoldsAtMostTheNodesAndAttributesRealOnesNeed()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, parsed);
        QFETCH(QString, message);
        expectParsed(text, parsed, message);
    }

    // The passes judge the characters the parser reads: bytes in another encoding than UTF-8 are decoded first, and
    // the parser then has no encoding left to choose.
    void bytesAreJudgedAsTheParserDecodesThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("message");
        const QByteArray bomb = entityBomb(10, 10);
        const QString declaration = QStringLiteral("line 1, column 1: a document type declaration");
        QTest::newRow("UTF-16, marked") << QByteArray(
                                               QStringEncoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom)
                                                   .encode(QString::fromLatin1(bomb)))
                                        << false << declaration;
        QTest::newRow("UTF-32, unmarked")
            << QByteArray(QStringEncoder(QStringConverter::Utf32BE).encode(QString::fromLatin1(bomb))) << false
            << declaration;
        // UTF-7 may shift '<' and '>' into base64, leaving no byte of them for a scan of the bytes.
        QTest::newRow("UTF-7, declared") << "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" +
                                                QByteArray(bomb).replace("<", "+ADw-").replace(">", "+AD4-")
                                         << false << QStringLiteral("line 1, column 39: a document type declaration");
        QTest::newRow("UTF-8, marked") << QByteArray("\xef\xbb\xbf<D a='\xc3\xa9'/>") << true << QString();
        QTest::newRow("Latin-1, declared")
            << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><D a='\xe9'/>") << true << QString();
        QTest::newRow("unknown encoding") << QByteArray("<?xml version='1.0' encoding='bogus'?><D/>") << false
                                          << QStringLiteral("line 1, column 1: encoding bogus is not supported");
        QTest::newRow("not UTF-8") << QByteArray("<D a='\xe9'/>") << false
                                   << QStringLiteral("line 1, column 1: the text is not correctly encoded");
    }

    void bytesAreJudgedAsTheParserDecodesThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, parsed);
        QFETCH(QString, message);
        QDomDocument document;
        outsidexml::Error error;
        QCOMPARE(outsidexml::parse(bytes, document, &error), parsed);
        if (parsed)
            QCOMPARE(document.documentElement().attribute(QStringLiteral("a")), QStringLiteral("é"));
        else
            QVERIFY2(outsidexml::describe(error).startsWith(message), qPrintable(outsidexml::describe(error)));
    }

    // The program's own lists, with their comments and byte-order marks, pass.
    void theShippedListsParse_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("language list") << QStringLiteral(VELTRO_SOURCE_DIR "/appdir/config.xml");
        QTest::newRow("status list") << QStringLiteral(VELTRO_SOURCE_DIR "/resources/Config/status.xml");
    }

    void theShippedListsParse()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument document;
        outsidexml::Error error;
        QVERIFY2(outsidexml::parse(file.readAll(), document, &error), qPrintable(outsidexml::describe(error)));
        QVERIFY(!document.documentElement().firstChildElement().isNull());
    }
};

QTEST_GUILESS_MAIN(TestOutsideXml)
#include "test_outside_xml.moc"
