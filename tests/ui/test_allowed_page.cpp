// The allow-list every outside rich text passes: the shipped help shows as Qt shows it; whatever else a page holds,
// the document shown keeps only text, lists, tables nested a few levels deep, web and help-page links and pictures of
// PNG, JPEG, GIF or BMP bytes within a page's budget; and Qt is given only what it reads in a short time.
#include "sim/web/web_documents.h"
#include "tests/kit/allowed_page_check.h"
#include "tests/kit/open_watch.h"
#include "tests/kit/picture_payloads.h"
#include "tests/kit/time_bound.h"
#include "ui/allowed_page.h"
#include "ui/html_reading.h"
#include "ui/outside_text.h"
#include "ui/page_bounds.h"
#include "ui/page_pictures.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <memory>

namespace {

using testkit::pngOf;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The document as the help pane paints it, at its width.
QImage painted(QTextDocument& document)
{
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    document.setTextWidth(240);
    const QSize size = document.documentLayout()->documentSize().toSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}

QString repeated(const QString& pattern, int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QString(pattern).replace(QStringLiteral("%1"), QString::number(i));
    return text;
}

// The refusals of a document, one "what (why): name" a line.
QString refusals(const qAllowedDocument& document)
{
    QStringList lines;
    for (const qAllowedDocument::Refusal& refusal : document.refusals())
        lines << QStringLiteral("%1 (%2): %3").arg(refusal.what, refusal.why, refusal.name.left(80));
    return lines.join(u'\n');
}

// A one-pixel GIF (Qt writes none).
const QByteArray kGif = QByteArray::fromHex("47494638396101000100800000ff00000000002c00000000010001000002024401003b");

// A PNG whose pixel data chunk says it is longer than all the bytes.
QByteArray pngOfLongChunk()
{
    QByteArray png = testkit::writtenByQt("PNG");
    qToBigEndian<quint32>(0x10000000u, png.data() + png.indexOf("IDAT") - 4);
    return png;
}

// The peak resident memory starts again from what is resident now; false if the system does not let it.
bool restartPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

const QChar kZeroWidthSpace(0x200B);

// The text of a document, paragraph by paragraph, without the breaks the allow-list adds.
QString wordsOf(const QTextDocument& document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks << block.text().remove(kZeroWidthSpace).remove(QChar::LineSeparator);
    return blocks.join(u'\n');
}

// The lines a document is laid out in.
int linesOf(QTextDocument& document)
{
    document.documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

// The letters of a document: its words without pictures, marks and controls, its white space simplified.
QString lettersOf(const QTextDocument& document)
{
    QString letters = wordsOf(document);
    letters.removeIf(
        [](QChar c) { return c == QChar::ObjectReplacementCharacter || outsidetext::isAttached(c.unicode()); });
    return letters.simplified();
}

} // namespace

class TestAllowedPage : public QObject
{
    Q_OBJECT

private slots:
    // Every shipped help page, in both languages, paints exactly as Qt paints the page read as it is; so do pages
    // that use no more than the allow-list keeps (tables with spans, lists, headings, links, colours).
    void allowedPagesLookAsQtShowsThem_data()
    {
        QTest::addColumn<QString>("html");
        const QDir doc(QStringLiteral(VELTRO_SHIPPED_DOC));
        QVERIFY(doc.exists());
        for (const QString& language : doc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir pages(doc.filePath(language));
            for (const QString& page : pages.entryList({QStringLiteral("*.html")}, QDir::Files))
                QTest::newRow(qPrintable(language + QLatin1Char('/') + page))
                    << QString::fromUtf8(readAll(pages.filePath(page)));
        }
        QTest::newRow("a table with spans") << "<table border=1 cellpadding=3 cellspacing=0 width=\"90%\">"
                                               "<tr><th colspan=2>Head</th><td rowspan=2 bgcolor=yellow>Side</td></tr>"
                                               "<tr><td align=right>a</td><td valign=top><b>b</b></td></tr>"
                                               "<tr><td colspan=3><table border=1><tr><td>inner</td></tr></table>"
                                               "</td></tr></table><p>After</p>";
        QTest::newRow("lists and headings") << "<h1>One</h1><h3>Three</h3><ol><li>first<ul><li>inner</li></ul></li>"
                                               "<li>second</li></ol><p align=center><i>centred</i> <u>under</u> "
                                               "<s>struck</s> x<sup>2</sup> <font color=red>red</font> "
                                               "<a href=\"https://www.example.org/\">web</a></p><hr><pre>a  b</pre>";
        QTest::newRow("lists without markers") << "<ul style=\"list-style-type:none\"><li>one</li><li>two</li></ul>"
                                                  "<ol style=\"list-style-type:none\"><li>three</li></ol>";
        // An icon stays on the line of the words before it, however long they run without a break.
        const QString icon = "<img src=\"data:image/png;base64," + pngOf(Qt::green, QSize(16, 16)).toBase64() + "\">";
        QTest::newRow("an icon after a long run")
            << "<p>Open Tools &gt; Firmware &gt; Upgrade " + icon +
                   " and press Write.</p><p>See "
                   "https://www.example.org/t6/firmware/upgrade" +
                   icon +
                   " for more.</p>"
                   "<p>\u5728\u5de5\u5177\u9875\u9762\u4e2d\u9009\u62e9\u56fa\u4ef6\u5347\u7ea7\u5e76\u6309\u4e0b"
                   "\u5199\u5165\u6309\u94ae" +
                   icon + "\u3002</p><pre>Tools &gt; Firmware &gt; Upgrade " + icon + "</pre>";
    }

    void allowedPagesLookAsQtShowsThem()
    {
        QFETCH(QString, html);
        QVERIFY(!html.isEmpty());
        QTextDocument asRead;
        asRead.setHtml(html);
        const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(html, {}));
        QCOMPARE(refusals(*shown), QString());
        QCOMPARE(shown->toPlainText(), asRead.toPlainText());
        QCOMPARE(painted(*shown), painted(asRead));
    }

    // Real pages (the shipped help in both languages, the pages of the local web service) come through with the text,
    // lines and height Qt alone lays them out with, far below every bound, in every pane's width.
    void realPagesKeepTheirTextLinesAndHeight_data()
    {
        QTest::addColumn<QString>("html");
        const QDir doc(QStringLiteral(VELTRO_SHIPPED_DOC));
        for (const QString& language : doc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir pages(doc.filePath(language));
            for (const QString& page : pages.entryList({QStringLiteral("*.html")}, QDir::Files))
                QTest::newRow(qPrintable(language + QLatin1Char('/') + page))
                    << QString::fromUtf8(readAll(pages.filePath(page)));
        }
        using namespace websim::documents;
        QTest::newRow("web: announcement") << QString::fromUtf8(announcementPage(QStringLiteral("7"), "en_US"));
        QTest::newRow("web: announcement in Chinese")
            << QString::fromUtf8(announcementPage(QStringLiteral("7"), "zh_CN"));
        QTest::newRow("web: release notes") << QString::fromUtf8(releaseNotesPage(QStringLiteral("Release notes")));
        QTest::newRow("web: help") << QString::fromUtf8(helpPage(QStringLiteral("en_US"), QStringLiteral("motor")));
        QTest::newRow("web: help in Chinese")
            << QString::fromUtf8(helpPage(QStringLiteral("zh_CN"), QStringLiteral("motor")));
        QTest::newRow("web: plain") << QString::fromUtf8(plainPage(QStringLiteral("Not found")));
    }

    void realPagesKeepTheirTextLinesAndHeight()
    {
        QFETCH(QString, html);
        QTextDocument asRead;
        asRead.setHtml(html);
        const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(html, {}));
        for (const QString& refusal : refusals(*shown).split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(refusal.startsWith(QStringLiteral("link ")), qPrintable(refusal)); // links nowhere lose their link
        QCOMPARE(wordsOf(*shown), wordsOf(asRead));
        for (const int width : {240, 464}) {
            for (QTextDocument* document : {static_cast<QTextDocument*>(shown.get()), &asRead}) {
                document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
                document->setTextWidth(width);
            }
            QCOMPARE(linesOf(*shown), linesOf(asRead));
            QCOMPARE(shown->size().height(), asRead.size().height());
            QVERIFY(shown->size().height() * 50 < pagebounds::kMaxHeight);
            QVERIFY(shown->characterCount() * 50 < pagebounds::kMaxCharacters);
        }
    }

    // Whatever a page holds, nothing but what the allow-list keeps reaches the document shown; the words stay.
    void onlyWhatIsAllowedIsKept_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("words"); // the document's plain text
        QTest::newRow("title tooltip")
            << "<p><span title=\"&lt;img src=&quot;file:///dev/zero&quot;&gt;\">Gear</span></p>"
            << "Gear";
        QTest::newRow("picture title") << "<p>A<img title=\"x\" src=\"data:,none\">B</p>"
                                       << "AB";
        QTest::newRow("backgrounds") << "<body background=\"/etc/x.png\" bgcolor=red><table background=\"t.png\">"
                                        "<tr><td background=\"c.png\">cell</td></tr></table>"
                                        "<p style=\"background-image:url(/etc/y.png)\">p</p></body>"
                                     << "cell p";
        QTest::newRow("style sheet") << "<style>p{font-family:Courier; font-size:300pt}</style><p>styled</p>"
                                     << "styled";
        QTest::newRow("huge fonts") << "<p style=\"font-size:30000px\">a</p><p style=\"font-size:900pt\">b</p>"
                                       "<font size=\"+99\">c</font>"
                                    << "a b c";
        QTest::newRow("fonts, outlines, spacing")
            << "<p style=\"font-family:x; letter-spacing:900px; word-spacing:900px; line-height:9000%\">d</p>"
            << "d";
        QTest::newRow("anchor names, page breaks, capitals, heights")
            << "<p><a name=\"here\">Gear</a></p><p style=\"page-break-before:always\">up</p>"
               "<p style=\"text-transform:uppercase\">now</p><table style=\"page-break-after:always\" "
               "height=\"900\"><tr><td>cell</td></tr></table>"
            << "Gear up now cell";
        QTest::newRow("negative indents and margins")
            << "<p style=\"text-indent:-200px\">start</p><p style=\"margin-left:-90px; margin-top:-50px\">left</p>"
            << "start left";
        QTest::newRow("floats")
            << "<p><img style=\"float:left\" src=\"data:,x\">e</p><div style=\"float:right\">f</div>"
            << "e f";
        QTest::newRow("links") << "<a href=\"file:///usr/bin/env\">1</a><a href=\"javascript:x()\">2</a>"
                                  "<a href=\"mailto:a@b\">3</a><a href=\"https://www.example.org/\">4</a>"
                                  "<a href=\"page.html\">5</a>"
                               << "12345";
        QTest::newRow("30 nested tables")
            << repeated(QStringLiteral("<table><tr><td>%1 "), 30) + QStringLiteral("deep") +
                   repeated(QStringLiteral("</td></tr></table>"), 30)
            << QString();
        QTest::newRow("a table of too many cells")
            << QStringLiteral("<table><tr>") + repeated(QStringLiteral("<td>%1</td>"), 40) + QStringLiteral("</tr>") +
                   repeated(QStringLiteral("<tr><td>r%1</td></tr>"), 30) + QStringLiteral("</table>")
            << QString();
    }

    void onlyWhatIsAllowedIsKept()
    {
        QFETCH(QString, html);
        QFETCH(QString, words);
        const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(html, {}));
        const QString breach = testkit::allowedPageBreach(*shown);
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
        if (!words.isEmpty())
            QCOMPARE(shown->toPlainText().simplified(), words);
        // Whatever was dropped, the words Qt read are all there (tables flattened keep theirs).
        QTextDocument asRead;
        asRead.setHtml(html);
        QString read = asRead.toPlainText();
        read.remove(QChar::ObjectReplacementCharacter);
        for (const QString& word : read.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            QVERIFY2(shown->toPlainText().contains(word), qPrintable(word));
        painted(*shown); // and it lays out
    }

    // Whatever its text, the document shown lays out in time linear in it (the judge checks that no run lacks a break
    // for more than 200 characters and that no more than 30 marks follow one another): a break is added where a run
    // reaches 200 characters, further marks are dropped. The words are those Qt reads, but for the marks dropped.
    void paragraphsAreBoundedForLayout_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("words"); // empty: as Qt reads the page
        const QString a = QStringLiteral("a");
        const QString mark(QChar(0x301));
        QTest::newRow("a word of 30,000 letters") << "<p>" + a.repeated(30000) + "</p>" << QString();
        QTest::newRow("a word of 20,000 letters in 100 pieces")
            << QStringLiteral("<b>%1</b><i>%1</i>").arg(a.repeated(100)).repeated(100) << QString();
        QTest::newRow("a word of 20,000 letters outside the basic plane")
            << "<p>a" + QString::fromUcs4(U"\U0001D400").repeated(20000) + "</p>" << QString();
        QTest::newRow("brackets and spaces") << "<p>" + QStringLiteral("( ").repeated(10000) + "</p>" << QString();
        QTest::newRow("1000 marks after a letter")
            << "<p>a" + mark.repeated(1000) + "b</p>" << a + mark.repeated(30) + "b";
        QTest::newRow("1000 marks in 200 pieces")
            << "<p>a" + QStringLiteral("<b>%1</b><i>%1</i>").arg(mark.repeated(5)).repeated(100) + "b</p>"
            << a + mark.repeated(30) + "b";
        QTest::newRow("1000 controls after a letter") << "<p>a" + QString(QChar(0x200D)).repeated(1000) + "b</p>"
                                                      << a + QString(QChar(0x200D)).repeated(30) + "b";
        QTest::newRow("a <pre> line of 30,000 characters")
            << "<pre>" + QStringLiteral("ab ").repeated(10000) + "</pre>" << QString();
    }

    void paragraphsAreBoundedForLayout()
    {
        QFETCH(QString, html);
        QFETCH(QString, words);
        const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(html, {}));
        const QString breach = testkit::allowedPageBreach(*shown);
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
        QVERIFY(shown->toPlainText().isValidUtf16()); // no pair of surrogates split
        QTextDocument asRead;
        asRead.setHtml(html);
        QCOMPARE(wordsOf(*shown), words.isEmpty() ? wordsOf(asRead) : words);
        QCOMPARE(refusals(*shown), QString());
    }

    // A page keeps what real pages need: characters (a change of direction, script or format counting as 20), lines
    // (every block, every line separator) and height (a character a line, at its font). Each page of the rows had Qt
    // lay out for seconds to minutes, or never finish once the page passed 2^23 px. Past a bound the page is cut with
    // a refusal; what is kept is the page's start, and it keeps every bound, at the narrowest pane and at 600 px.
    void pagesKeepWhatRealPagesNeed_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("refused"); // the start of the page's refusal, or empty
        const QString a = QStringLiteral("a");
        const QString words = QStringLiteral("word ");
        QTest::newRow("newlines flooding a <pre>")
            << "<pre>" + QString(200000, u'\n') + "</pre>" << QStringLiteral("more than 10000 line breaks");
        QTest::newRow("counted lines flooding a <pre>")
            << "<pre>" + QStringLiteral("x\n").repeated(10000) + "</pre>" << QStringLiteral("more than 5000 lines");
        QTest::newRow("paragraph separators flooding")
            << "<p>" + QString(100000, QChar::ParagraphSeparator) + "</p>" << QStringLiteral("more than 10000 line");
        QTest::newRow("paragraph separators as references")
            << "<p>" + QStringLiteral("&#x2029;").repeated(30000) + "</p>" << QStringLiteral("more than 10000 line");
        QTest::newRow("line separators flooding")
            << "<pre>" + QStringLiteral("x\u2028").repeated(6000) + "</pre>" << QStringLiteral("more than 5000 lines");
        QTest::newRow("empty lines at 64 px") << "<pre style=\"font-size:64px\">" + QString(15000, u'\n') + "</pre>"
                                              << QStringLiteral("more than 5000 lines");
        QTest::newRow("short lines at 64 px")
            << "<pre style=\"font-size:64px\">" + QStringLiteral("ab\n").repeated(4900) + "</pre>"
            << QStringLiteral("higher than 1000000 pixels");
        QTest::newRow("500,000 characters of words at 64 px")
            << "<p style=\"font-size:64px\">" + words.repeated(100000) + "</p>"
            << QStringLiteral("higher than 1000000 pixels");
        QTest::newRow("500,000 characters of words")
            << "<p>" + words.repeated(100000) + "</p>" << QStringLiteral("higher than 1000000 pixels");
        QTest::newRow("500,000 characters of words at 5 px")
            << "<p style=\"font-size:5px\">" + words.repeated(100000) + "</p>"
            << QStringLiteral("more than 100000 characters");
        QTest::newRow("letters of both directions alternating")
            << "<p>" + QStringLiteral("a\u05D0").repeated(50000) + "</p>"
            << QStringLiteral("more than 100000 characters");
        QTest::newRow("letters of eight scripts")
            << "<p>" + QStringLiteral("a\u0430\u03B1\u05D0\u0627\u0915\u0E01\uAC00").repeated(12500) + "</p>"
            << QStringLiteral("more than 100000 characters");
        // Qt's reader works out the breaks of every item as it reads: Thai among other scripts took it seconds.
        QTest::newRow("Thai among other scripts")
            << "<p>" + QStringLiteral("\u0E20\u0E32a\u0431").repeated(100000) + "</p>"
            << QStringLiteral("more than 100000 characters, the rest not read");
        QTest::newRow("Korean without spaces")
            << "<p>" + QStringLiteral("\uD55C\uAD6D\uC5B4").repeated(10000) + "</p>" << QString();
        QTest::newRow("Korean jamo without spaces")
            << "<p>" + QStringLiteral("\u1112\u1161\u11AB").repeated(10000) + "</p>"
            << QStringLiteral("more than 100000 characters");
        QTest::newRow("Thai without spaces")
            << "<p>" + QStringLiteral("\u0E20\u0E32\u0E29\u0E32").repeated(5000) + "</p>" << QString();
        QTest::newRow("199-letter words in four nested tables a pixel wide")
            << repeated(QStringLiteral("<table width=1><tr><td width=1>%1 "), 4) +
                   QString(a.repeated(199) + " ").repeated(200) + repeated(QStringLiteral("</td></tr></table>"), 4)
            << QStringLiteral("more than 100000 characters");
        QTest::newRow("199-letter words in a column beside a full-width one")
            << "<table><tr><td>" + QString(a.repeated(199) + " ").repeated(200) +
                   "</td><td width=\"100%\">x</td></tr></table>"
            << QStringLiteral("more than 100000 characters");
        // Qt scales a picture given a width alone, its height with it, and gives the line a picture does not fit on
        // the picture's height too: a letter between pictures a pixel square at 2,048 px is a line as high as one.
        // Its reader works the paragraph over again at every picture, so the pictures are cut before it reads them.
        QTest::newRow("letters between pictures a pixel square given a width alone")
            << "<p>" +
                   QString("<img width=2048 src=\"data:image/gif;base64," + kGif.toBase64() + "\">a").repeated(600) +
                   "</p>"
            << QStringLiteral("more than 128 pictures");
        // The reader works a paragraph's text so far over again at each of its pictures: runs of letters between
        // pictures in one paragraph are cut, a paragraph of its own for each picture is not.
        const QString picture = "<img src=\"data:image/gif;base64," + kGif.toBase64() + "\">";
        QTest::newRow("runs of 768 letters between pictures in one paragraph")
            << "<p>" + QString(a.repeated(768) + picture).repeated(60) + "</p>"
            << QStringLiteral("more than 100000 characters read again at pictures");
        QTest::newRow("runs of 768 letters and a picture in paragraphs of their own")
            << QString("<p>" + a.repeated(768) + picture + "</p>").repeated(60) << QString();
        // Every line a run is broken into gets the height of a picture the run ends in, white space between or not: the
        // page is cut before it lays out 1.35 million pixels high.
        const QString wide = "<img width=2048 src=\"data:image/gif;base64," + kGif.toBase64() + "\">";
        QTest::newRow("a word at 48 points before each picture a pixel square given a width alone")
            << QString("<p><span style=\"font-size:48pt\">" + a.repeated(40) + "</span> " + wide + "</p>").repeated(60)
            << QStringLiteral("higher than 1000000 pixels");
        QTest::newRow("a short word before each picture")
            << QString("<p>see " + picture + " here</p>").repeated(60) << QString();
        // Qt shows each control as a character of its own: a digit and its controls take lines of their own at a large
        // font (1.17 million pixels high when they counted no height).
        QTest::newRow("a digit and 640 controls, again and again, at 48 points")
            << "<p style=\"font-size:48pt\">" + QString("1" + QString(640, QChar(1))).repeated(2500) + "</p>"
            << QStringLiteral("higher than 1000000 pixels");
        // Qt's reader reads a picture however its tag is spelt, and a named reference as the letter it names.
        for (const char* spelling : {"< img src=%1>", "<\"img\" src=%1>", "<img=1>", "<im&#103; src=%1>",
                                     "<IMG\tsrc=%1>", "<img src='%1'/>"}) {
            QTest::newRow(qPrintable(QStringLiteral("129 pictures spelt %1").arg(QLatin1String(spelling))))
                << "<p>" +
                       QString(QString::fromLatin1(spelling).arg("data:image/gif;base64," + kGif.toBase64()) + "a")
                           .repeated(129) +
                       "</p>"
                << QStringLiteral("more than 128 pictures, the rest not read");
        }
        QTest::newRow("Latin letters and Greek ones by name, alternating")
            << "<p>" + QStringLiteral("a&alpha;").repeated(5000) + "</p>"
            << QStringLiteral("more than 100000 characters, the rest not read");
        QTest::newRow("2 MiB of rules in one style attribute")
            << "<p style=\"color:red;" + QStringLiteral("x:y;").repeated(500000) + "\">words</p>"
            << QStringLiteral("more than 65536 characters of markup, the rest not read");
        // Qt ends a line in a <pre> at a line separator alone, not at a form feed or a vertical tab.
        QTest::newRow("a <pre> line of 12,000 characters between form feeds and vertical tabs")
            << "<pre>" + QStringLiteral("ab\f\v").repeated(3000) + "</pre>" << QString();
        QTest::newRow("199 controls after a question mark")
            << "<p>" + a.repeated(194) + "?" + QString(6, QChar(0)) + QStringLiteral("x").repeated(300) + "</p>"
            << QString();
    }

    void pagesKeepWhatRealPagesNeed()
    {
        QFETCH(QString, html);
        QFETCH(QString, refused);
        const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(html, {}));
        QVERIFY2(shown->blockCount() <= pagebounds::kMaxLines, qPrintable(QString::number(shown->blockCount())));
        QString breach = testkit::allowedPageBreach(*shown);
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
        // An added break stands before a base character, never among the marks or controls after one.
        for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            for (qsizetype at = text.indexOf(kZeroWidthSpace); at >= 0; at = text.indexOf(kZeroWidthSpace, at + 1))
                QVERIFY(at + 1 == text.size() || !outsidetext::isAttached(text.at(at + 1).unicode()));
        }
        if (refused.isEmpty())
            QCOMPARE(refusals(*shown), QString());
        else
            QVERIFY2(refusals(*shown).contains(QStringLiteral("page (") + refused), qPrintable(refusals(*shown)));
        // As far as the rows' pages keep (a picture's markup is long for the two characters it keeps with a letter), but
        // for pictures and the marks and controls past the bound.
        QTextDocument asRead;
        asRead.setHtml(html.left(60000));
        const QString kept = lettersOf(*shown);
        const QString read = lettersOf(asRead);
        const qsizetype compared = qMin(qMin(kept.size(), read.size()), qsizetype(10000));
        QCOMPARE(kept.left(compared), read.left(compared));
        for (const qreal width : {testkit::kNarrowestPane, qreal(600)}) {
            breach = testkit::heightBreach(*shown, width);
            QVERIFY2(breach.isEmpty(), qPrintable(breach));
        }
    }

    // A picture from the web given a width alone is scaled by Qt to it, height too: once it arrives it is held to the
    // largest side, as one decoded with the page is (a picture a pixel wide made the page 4 million pixels high).
    void aPictureFromTheWebIsHeldToTheLargestSide()
    {
        PageOrigin origin;
        origin.page = QUrl(QStringLiteral("https://www.example.org/news/page.html"));
        origin.webPictures = true;
        const std::unique_ptr<qAllowedDocument> shown(
            allowedpage::build(QStringLiteral("<p>a<img width=2048 src=\"tall.png\">b<img width=20 src=\"wide.png\">"
                                              "</p>"),
                               origin));
        QCOMPARE(shown->webPictures().size(), 2);
        QImage tall(1, PagePictures::kMaxSide, QImage::Format_RGB32);
        tall.fill(Qt::green);
        shown->addWebPicture(shown->webPictures().at(0).name, tall);
        QImage wide(40, 20, QImage::Format_RGB32);
        wide.fill(Qt::green);
        shown->addWebPicture(shown->webPictures().at(1).name, wide);
        const QString breach = testkit::heightBreach(*shown);
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
        QList<QSizeF> sizes;
        for (QTextBlock::iterator it = shown->begin().begin(); !it.atEnd(); ++it) {
            const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
            if (format.isImageFormat())
                sizes << QSizeF(format.width(), format.height());
        }
        QCOMPARE(sizes, (QList<QSizeF>{QSizeF(1, PagePictures::kMaxSide), QSizeF(20, 0)}));
        QCOMPARE(shown->toPlainText(), QStringLiteral("a\uFFFCb\uFFFC"));
    }

    // Tables keep no column narrower than a few characters, and a table in a table is as deep as they go: deeper
    // ones keep their text as paragraphs.
    void tablesKeepColumnsOfAFewCharacters_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("tables");
        QTest::addColumn<QString>(
            "widths"); // of the outer table's columns: "v" variable, else the width and "%" or "px"
        QTest::newRow("a column a pixel wide")
            << "<table><tr><td width=1>a</td><td width=200>b</td></tr></table>" << 1 << "v 200px";
        QTest::newRow("columns in percent")
            << "<table><tr><td width=\"5%\">a</td><td width=\"50%\">b</td></tr></table>" << 1 << "v 50%";
        QTest::newRow("a table a pixel wide") << "<table width=1><tr><td>a</td><td>b</td></tr></table>" << 1 << "v v";
        QTest::newRow("four tables nested") << repeated(QStringLiteral("<table><tr><td width=300>%1 "), 4) +
                                                   repeated(QStringLiteral("</td></tr></table>"), 4)
                                            << 2 << "300px";
    }

    void tablesKeepColumnsOfAFewCharacters()
    {
        QFETCH(QString, html);
        QFETCH(int, tables);
        QFETCH(QString, widths);
        const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(html, {}));
        const QString breach = testkit::allowedPageBreach(*shown);
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
        QList<QTextTable*> found;
        for (QTextFrame* frame = shown->rootFrame(); frame != nullptr;) {
            QTextFrame* inner = nullptr;
            for (QTextFrame* child : frame->childFrames())
                inner = child;
            if (auto* table = qobject_cast<QTextTable*>(inner))
                found.append(table);
            frame = inner;
        }
        QCOMPARE(found.size(), tables);
        QStringList shownWidths;
        for (const QTextLength& width : found.first()->format().columnWidthConstraints()) {
            if (width.type() == QTextLength::VariableLength)
                shownWidths << QStringLiteral("v");
            else
                shownWidths << QString::number(width.rawValue()) +
                                   (width.type() == QTextLength::PercentageLength ? "%" : "px");
        }
        QCOMPARE(shownWidths.join(u' '), widths);
        QCOMPARE(found.first()->format().width().type() == QTextLength::FixedLength, false);
    }

    // A link stays a link only to a web address or to a help page in the page's folder (then to its canonical file);
    // the words of any other keep neither its address nor its look.
    void linksLeadOnlyToTheWebOrHelpPages_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("fromPage");  // false: a text of no file (an error text)
        QTest::addColumn<QString>("target"); // %DOC%: the documentation folder; empty: no link
        QTest::newRow("https") << "https://www.example.org/t6" << true << "https://www.example.org/t6";
        QTest::newRow("http, capitals") << "HTTP://www.example.org/" << true << "http://www.example.org/";
        QTest::newRow("web without host") << "http:///x" << true << QString();
        QTest::newRow("help page beside") << "Gain.html" << true << "file://%DOC%/en_US/Gain.html";
        QTest::newRow("help page with anchor") << "Gain.html#knob" << true << "file://%DOC%/en_US/Gain.html#knob";
        QTest::newRow("help page through a link") << "Linked.html" << true << "file://%DOC%/en_US/Gain.html";
        QTest::newRow("help page, from a text") << "Gain.html" << false << QString();
        QTest::newRow("up out of the folder") << "../../outside/Out.html" << true << QString();
        QTest::newRow("link out of the folder") << "Out.html" << true << QString();
        QTest::newRow("no help page") << "notes.txt" << true << QString();
        QTest::newRow("missing") << "None.html" << true << QString();
        QTest::newRow("program") << "file:///usr/bin/env" << true << QString();
        QTest::newRow("script") << "javascript:alert(1)" << true << QString();
        QTest::newRow("mail") << "mailto:pilot@example.org" << true << QString();
    }

    void linksLeadOnlyToTheWebOrHelpPages()
    {
        QFETCH(QString, href);
        QFETCH(bool, fromPage);
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("doc/en_US")) &&
                QDir(dir.path()).mkpath(QStringLiteral("outside")));
        const QString doc = QFileInfo(dir.filePath(QStringLiteral("doc"))).canonicalFilePath();
        const QString outside = QFileInfo(dir.filePath(QStringLiteral("outside"))).canonicalFilePath();
        QVERIFY(writeFile(doc + QStringLiteral("/en_US/Gain.html"), "<p>Gains</p>"));
        QVERIFY(writeFile(doc + QStringLiteral("/en_US/notes.txt"), "notes"));
        QVERIFY(writeFile(outside + QStringLiteral("/Out.html"), "<p>Out</p>"));
        QVERIFY(QFile::link(doc + QStringLiteral("/en_US/Gain.html"), doc + QStringLiteral("/en_US/Linked.html")));
        QVERIFY(QFile::link(outside + QStringLiteral("/Out.html"), doc + QStringLiteral("/en_US/Out.html")));

        const QUrl page = fromPage ? QUrl::fromLocalFile(doc + QStringLiteral("/en_US/View.html")) : QUrl();
        const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(
            QStringLiteral("<p><a href=\"%1\">the link</a></p>").arg(href.toHtmlEscaped()), {page, {doc}}));
        const QTextCursor words = shown->find(QStringLiteral("the link"));
        QVERIFY(!words.isNull());
        const QTextCharFormat format = words.charFormat();
        QCOMPARE(format.anchorHref(), target.replace(QStringLiteral("%DOC%"), doc));
        QCOMPARE(format.isAnchor(), !target.isEmpty());
        // Only a link that leads somewhere looks like one.
        QCOMPARE(format.fontUnderline(), !target.isEmpty());
        QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), !target.isEmpty());
        QCOMPARE(refusals(*shown).startsWith(QStringLiteral("link (neither a web address nor a help page): ")),
                 target.isEmpty());
    }

    // Pictures are told by their bytes, never by their names, and judged by their header before they are decoded.
    void picturesAreToldByTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why"); // empty: decoded
        const QString notPicture = QStringLiteral("not a PNG, JPEG, GIF or BMP picture");
        QTest::newRow("PNG") << testkit::writtenByQt("PNG") << QString();
        QTest::newRow("JPEG") << testkit::writtenByQt("JPEG") << QString();
        QTest::newRow("GIF") << kGif << QString();
        QTest::newRow("BMP") << testkit::writtenByQt("BMP") << QString();
        QTest::newRow("SVG") << testkit::svgNaming(QStringLiteral("file:///etc/x.png")) << notPicture;
        QTest::newRow("SVG, compressed") << testkit::gzipped(testkit::svgNaming(QStringLiteral("x.png"))) << notPicture;
        QTest::newRow("ICO") << testkit::icoHolding(testkit::writtenByQt("PNG"), 16) << notPicture;
        QTest::newRow("XPM") << testkit::writtenByQt("XPM") << notPicture;
        QTest::newRow("text") << QByteArray("hello") << notPicture;
        QTest::newRow("PNG wider than allowed")
            << testkit::writtenByQt("PNG", QSize(2049, 1)) << "larger than 2048 x 2048";
        QTest::newRow("PNG higher than allowed")
            << testkit::writtenByQt("PNG", QSize(1, 4096)) << "larger than 2048 x 2048";
        QTest::newRow("PNG of its largest size") << testkit::writtenByQt("PNG", QSize(2048, 2048)) << QString();
        // Walked before any reader sees them: broken structure is refused by name, and so is more work for a reader
        // than the picture's size needs.
        QTest::newRow("PNG chunk longer than the data")
            << pngOfLongChunk() << "a PNG chunk runs past the end of the data";
        QTest::newRow("PNG not beginning with its header")
            << testkit::pngWithChunks(testkit::writtenByQt("PNG"), testkit::pngChunk("tEXt", QByteArray("a\0b", 3)),
                                      true)
            << "a PNG that does not begin with its header";
        QTest::newRow("PNG pixel data past its size")
            << testkit::pngWithDataPast(QSize(8, 8), 65536) << "PNG pixel data beyond what its size holds";
        QTest::newRow("progressive JPEG") << testkit::writtenByQt("JPEG", QSize(40, 40), true) << QString();
        QTest::newRow("JPEG of 64 scans") << testkit::progressiveJpegOfScans(64) << QString();
        QTest::newRow("JPEG of 65 scans") << testkit::progressiveJpegOfScans(65) << "a JPEG of more than 64 scans";
        QTest::newRow("JPEG cut in a scan") << testkit::writtenByQt("JPEG").chopped(2) << "a JPEG that ends in a scan";
        QTest::newRow("GIF codes making more pixels than it holds")
            << testkit::gifOf(QSize(16, 16), testkit::gifPicture(QSize(16, 16), testkit::gifLongestCodes(1000)))
            << "GIF picture data beyond what its size holds";
        QTest::newRow("GIF cut in its picture")
            << testkit::gifOf(QSize(2, 2), testkit::gifPicture(QSize(2, 2), {4, 1, 1, 1, 1, 5})).chopped(2)
            << "a GIF picture that runs past the end of the data";
        QTest::newRow("BMP cut in its pixels")
            << testkit::writtenByQt("BMP").chopped(100) << "a BMP whose pixels run past the end of the data";
    }

    void picturesAreToldByTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        PagePictures pictures;
        QString refused;
        const QImage image = pictures.decode(bytes, refused);
        QCOMPARE(refused, why);
        QCOMPARE(image.isNull(), !why.isEmpty());
    }

    // A picture shows as its pixels alone: texts, profiles, comments, application data and later frames never reach
    // a reader, so they are neither unpacked nor kept on the picture.
    void picturesKeepOnlyWhatTheyShow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("plain"); // the same picture without the rest
        using namespace testkit;
        const QByteArray png = pngOf(Qt::green, QSize(8, 8));
        QTest::newRow("PNG with texts, a profile and a private chunk")
            << pngWithChunks(png, pngChunk("tEXt", QByteArray("Title\0x", 7)) + zTxtChunks(1, 100) +
                                      pngChunk("iTXt", QByteArray("Author\0\0\0\0\0y", 12)) +
                                      pngChunk("iCCP", QByteArray("icc\0\0", 5) + qCompress("junk").mid(4)) +
                                      pngChunk("prVt", "private"))
            << png;
        // Each text at most what the PNG library unpacks of one (8 MB); 40 of them held 300 MB.
        QTest::newRow("PNG with 40 texts of 7.5 MB") << pngWithChunks(png, zTxtChunks(40, 7500000)) << png;
        QTest::newRow("PNG with texts after its pixels") << pngEndingWith(png, zTxtChunks(3, 1000)) << png;
        const QByteArray jpeg = testkit::writtenByQt("JPEG");
        QTest::newRow("JPEG with a comment and application data")
            << jpegWithSegments(jpeg, jpegSegment(0xfe, "a comment") +
                                          jpegSegment(0xe1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 34)) +
                                          jpegSegment(0xe2, QByteArray("ICC_PROFILE\0\1\1junk", 18)))
            << jpeg;
        // Red is transparent in the first picture, as the graphic control before it says.
        const QByteArray transparentRed = gifExtension(0xf9, QByteArray::fromHex("01000001"));
        const QByteArray red = gifPicture(QSize(2, 2), {4, 1, 1, 1, 1, 5});
        QTest::newRow("GIF of two pictures")
            << gifOf(QSize(2, 2), gifExtension(0xff, "NETSCAPE2.0") + gifExtension(0xfe, "a comment") + transparentRed +
                                      red + gifExtension(0xf9, QByteArray(4, '\0')) +
                                      gifPicture(QSize(2, 2), {4, 3, 3, 3, 3, 5}))
            << gifOf(QSize(2, 2), transparentRed + red);
    }

    void picturesKeepOnlyWhatTheyShow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, plain);
        QVERIFY(restartPeakMemory());
        const long peakBefore = testkit::peakResidentKilobytes();
        PagePictures pictures;
        QString refused;
        const QImage image = pictures.decode(bytes, refused);
        const long grown = testkit::peakResidentKilobytes() - peakBefore;
        QVERIFY2(grown < 64 * 1024, qPrintable(QString::number(grown)));
        QVERIFY2(!image.isNull(), qPrintable(refused));
        QCOMPARE(image, QImage::fromData(plain));
        QCOMPARE(image.textKeys(), QStringList());
    }

    // A page decodes at most 64 pictures and 16 megapixels, data: pictures included, one file once however many
    // names lead to it. A picture counts before its header is read, so one that fails counts too.
    void aPageDecodesWithinItsBudget_data()
    {
        // %PNG%: a 2048 x 2048 picture as data, %SMALL%: a small one, %BAD%: one with no header
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("why");
        const QString big = QStringLiteral("<img src=\"data:image/png;n=%1;base64,%PNG%\">");
        const QString small = QStringLiteral("<img src=\"data:image/png;n=%1;base64,%SMALL%\">");
        QTest::newRow("90 distinct large data pictures")
            << repeated(big, 90) << 64 << 86 << "picture (over the page's 16 megapixels): data:";
        QTest::newRow("70 small data pictures")
            << repeated(small, 70) << 64 << 6 << "picture (more than 64 pictures on the page): data:";
        QTest::newRow("one data picture named 70 times")
            << repeated(QStringLiteral("<img src=\"data:image/png;base64,%SMALL%\">"), 70) << 1 << 0 << QString();
        QTest::newRow("64 pictures without a header, then one with")
            << repeated(QStringLiteral("<img src=\"data:image/png;n=%1;base64,%BAD%\">"), 64) +
                   QStringLiteral("<img src=\"data:image/png;n=65;base64,%SMALL%\">")
            << 64 << 65 << "picture (more than 64 pictures on the page): data:image/png;n=65;";
    }

    void aPageDecodesWithinItsBudget()
    {
        QFETCH(QString, html);
        QFETCH(int, counted);
        QFETCH(int, refused);
        QFETCH(QString, why);
        html.replace(QStringLiteral("%PNG%"), QString::fromLatin1(pngOf(Qt::green, QSize(2048, 2048)).toBase64()));
        html.replace(QStringLiteral("%SMALL%"), QString::fromLatin1(pngOf(Qt::green).toBase64()));
        html.replace(QStringLiteral("%BAD%"), QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\nno header").toBase64()));
        const long peakBefore = testkit::peakResidentKilobytes();
        const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(html, {}));
        QCOMPARE(shown->pictures().count(), counted);
        QVERIFY(shown->pictures().pixels() <= PagePictures::kMaxPagePixels);
        QCOMPARE(shown->refusals().size(), refused);
        QVERIFY2(refusals(*shown).contains(why), qPrintable(refusals(*shown).right(300)));
        const long grown = testkit::peakResidentKilobytes() - peakBefore;
        QVERIFY2(grown < 300 * 1024, qPrintable(QString::number(grown)));
    }

    // Qt reads only what it reads in a short time: a page it would take minutes over is refused at once, one whose
    // style sheet it would match against every element is read without it.
    void qtReadsOnlyWhatItReadsQuickly_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("words"); // in the document shown
        QTest::newRow("2000 nested tables")
            << repeated(QStringLiteral("<table><tr><td>"), 2000) + QStringLiteral("deep") << false << QString();
        QTest::newRow("a grid of 500 rows by 500 columns")
            << QStringLiteral("<table><tr>") + repeated(QStringLiteral("<td>x"), 500) +
                   repeated(QStringLiteral("<tr><td>y"), 500)
            << false << QString();
        QTest::newRow("wide column spans")
            << QStringLiteral("<table>") + repeated(QStringLiteral("<tr><td colspan=20000>x"), 20) << false
            << QString();
        QTest::newRow("a span spelt with references")
            << QStringLiteral("<table>") + repeated(QStringLiteral("<tr><td col&#115;pan=\"&#50;0000\">x"), 20) << false
            << QString();
        QTest::newRow("a span's name quoted")
            << QStringLiteral("<table>") + repeated(QStringLiteral("<tr><td \"colspan\"='20000'>x"), 20) << false
            << QString();
        QTest::newRow("a span in any other form")
            << QStringLiteral("<table><tr><td colspan=\" +4\">x</table>") << false << QString();
        // The most a page within the bound gives Qt to read, and the most it gives the layout.
        QTest::newRow("a grid at the bound")
            << QStringLiteral("<table><tr>") + repeated(QStringLiteral("<td>x%1"), 499) +
                   repeated(QStringLiteral("<tr><td>y%1"), 249)
            << true << "x499";
        QTest::newRow("tables nested at the bound")
            << repeated(QStringLiteral("<table border=1><tr><td>%1 "), 333) + QStringLiteral("deep") << true << "deep";
        QTest::newRow("small spans") << QStringLiteral("<table><tr><td colspan=2>a<tr><td>b<td>c</table>") << true
                                     << "a";
        QTest::newRow("3000 style rules on 900 elements")
            << QStringLiteral("<style>") + repeated(QStringLiteral("p.c%1 {color:red}"), 3000) +
                   QStringLiteral("</style>") + repeated(QStringLiteral("<p class=c%1>w"), 900)
            << true << "w";
        QTest::newRow("a style element spelt with references")
            << QStringLiteral("<&#115;tyle>p{font-size:90pt}</style><p>words</p>") << true << "words";
        QTest::newRow("a style element without its end")
            << QStringLiteral("<p>before</p>< STYLE>p{}<p>after") << true << "before";
        QTest::newRow("a style element split by another")
            << QStringLiteral("<<style>x</style>style>p{}</style><p>words") << true << "words";
    }

    void qtReadsOnlyWhatItReadsQuickly()
    {
        QFETCH(QString, html);
        QFETCH(bool, read);
        QFETCH(QString, words);
        QElapsedTimer time;
        time.start();
        const std::unique_ptr<qAllowedDocument> shown(allowedpage::build(html, {}));
        painted(*shown);
        const qint64 elapsed = time.elapsed();
        QVERIFY2(elapsed < testkit::kStuckAfterMs, qPrintable(QString::number(elapsed)));
        QCOMPARE(refusals(*shown).startsWith(QStringLiteral("page (more than 1000 tags")), !read);
        if (read)
            QVERIFY(shown->toPlainText().contains(words));
        const QString breach = testkit::allowedPageBreach(*shown);
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
    }

    // Labels and tool tips show outside text as plain text: its words, without anything it names being read.
    void labelsGetWordsAlone_data()
    {
        QTest::addColumn<QString>("text"); // %OUT%: a folder the text must not reach
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Turns the landing gear on."
                               << "Turns the landing gear on.";
        QTest::newRow("plain with a tag-like word") << "Gear <on> now"
                                                    << "Gear <on> now";
        QTest::newRow("rich") << "<b>Turns</b> the gear on."
                              << "Turns the gear on.";
        QTest::newRow("a big red order") << "<p style=\"font-size:30000px; color:red\"><b>DISARM NOW</b></p>"
                                         << "DISARM NOW";
        QTest::newRow("pictures and a style sheet")
            << "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%OUT%/x.css\"></head>"
               "<body background=\"%OUT%/bg.png\"><p>Gear <img src=\"file:///dev/zero\"><img src=\"%OUT%/red.png\"> "
               "on.</p></body></html>"
            << "Gear  on.";
        QTest::newRow("nested too deep to read") << repeated(QStringLiteral("<table><tr><td>"), 2000) << QString();
    }

    void labelsGetWordsAlone()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath(QStringLiteral("red.png")), pngOf(Qt::red)));
        QVERIFY(writeFile(outside.filePath(QStringLiteral("bg.png")), pngOf(Qt::red)));
        QVERIFY(writeFile(outside.filePath(QStringLiteral("x.css")), "p{color:red}"));
        testkit::OpenWatch watch(outside.path());
        QCOMPARE(allowedpage::plainText(text.replace(QStringLiteral("%OUT%"), outside.path())), shown);
        QCOMPARE(watch.opened(), QStringList());
        // A tool tip holds the text as written (up to a label's bound), escaped: its rich text is the words alone.
        QTextDocument tip;
        tip.setHtml(allowedpage::plainToolTip(text));
        QString tipWords = tip.toPlainText();
        tipWords.remove(kZeroWidthSpace);
        QCOMPARE(tipWords, text.size() <= outsidetext::kMaxLabelCharacters
                               ? text
                               : text.left(outsidetext::kMaxLabelCharacters) + QChar(0x2026));
        QVERIFY(!allowedpage::plainToolTip(text).contains(QStringLiteral("<img")));
    }

    // Labels and tips of outside text are bounded for layout as pages are: a break where a run reaches 200 characters
    // without one, at most 30 marks or controls in a row, at most 10,000 characters.
    void labelsAreBoundedForLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString a = QStringLiteral("a");
        const QString mark(QChar(0x301));
        const QString wide = QString::fromUcs4(U"\U0001D400"); // a letter outside the basic plane
        QTest::newRow("a word of 300 letters")
            << a.repeated(300) << a.repeated(200) + kZeroWidthSpace + a.repeated(100);
        QTest::newRow("a word of 300 letters outside the basic plane")
            << wide.repeated(300) << wide.repeated(200) + kZeroWidthSpace + wide.repeated(100);
        // Korean, Chinese or Thai without spaces breaks as Latin does: a line breaker's breaks between their letters
        // are no break a run counts on.
        const QString hangul = QStringLiteral("\uD55C");
        QTest::newRow("300 Hangul syllables")
            << hangul.repeated(300) << hangul.repeated(200) + kZeroWidthSpace + hangul.repeated(100);
        // No line breaker breaks at a space after an opening bracket: spaces break only between words.
        QTest::newRow("300 brackets and spaces")
            << QStringLiteral("( ").repeated(150)
            << QStringLiteral("( ").repeated(100) + kZeroWidthSpace + QStringLiteral("( ").repeated(50);
        // After white space a mark starts the next word: a run counts from it.
        QTest::newRow("a word starting with a mark")
            << QStringLiteral("a ") + mark + QStringLiteral("b").repeated(201)
            << QStringLiteral("a ") + mark + QStringLiteral("b").repeated(199) + kZeroWidthSpace + QStringLiteral("bb");
        // A break added stands before the next letter, not among the controls after the question mark.
        QTest::newRow("controls after a question mark")
            << a.repeated(194) + QStringLiteral("?") + QString(6, QChar(0x200D)) + a.repeated(10)
            << a.repeated(194) + kZeroWidthSpace + QStringLiteral("?") + QString(6, QChar(0x200D)) + a.repeated(10);
        QTest::newRow("words of 300 letters in all")
            << QStringLiteral("word ").repeated(60) << QStringLiteral("word ").repeated(60);
        QTest::newRow("1000 marks after a letter")
            << a + mark.repeated(1000) + QStringLiteral("b") << a + mark.repeated(30) + QStringLiteral("b");
        QTest::newRow("marks after the letters of a rich text")
            << QStringLiteral("<b>") + a + mark.repeated(1000) + QStringLiteral("</b>") << a + mark.repeated(30);
        QTest::newRow("12,000 characters")
            << QStringLiteral("w ").repeated(6000) << QStringLiteral("w ").repeated(5000) + QChar(0x2026);
    }

    void labelsAreBoundedForLayout()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(allowedpage::plainText(text), shown);
        if (Qt::mightBeRichText(text))
            return;
        QTextDocument tip;
        tip.setHtml(allowedpage::plainToolTip(text));
        QCOMPARE(tip.toPlainText().trimmed(), shown.trimmed());
    }
};

QTEST_MAIN(TestAllowedPage)
#include "test_allowed_page.moc"
