// The passes over an outside page read tags and references as Qt's reader reads them: judged by Qt's reader itself,
// for every name of a reference it knows and for spellings of tags and references it reads otherwise than a browser.
#include "ui/html_syntax.h"

#include <QTest>
#include <QTextDocument>

namespace {

// What the passes read of html: the characters outside tags (references resolved) and the pictures opened.
struct Read
{
    QString text;
    int pictures = 0;
};

Read readByPasses(const QString& html)
{
    Read read;
    for (qsizetype at = 0; at < html.size();) {
        if (html.at(at) == u'<') {
            const htmlsyntax::Tag tag = htmlsyntax::tagAt(html, at);
            if (tag.opens(u"img"))
                ++read.pictures;
            at = tag.end;
            continue;
        }
        const htmlsyntax::Character character = htmlsyntax::characterAt(html, at);
        read.text += QString::fromUcs4(&character.character, 1);
        at += character.length;
    }
    return read;
}

Read readByQt(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QString text = document.toRawText();
    Read read;
    read.pictures = int(text.count(QChar::ObjectReplacementCharacter));
    read.text = text.remove(QChar::ObjectReplacementCharacter);
    return read;
}

} // namespace

class TestHtmlSyntax : public QObject
{
    Q_OBJECT

private slots:
    void everyNamedReferenceIsTheLetterQtReads()
    {
        const auto named = htmlsyntax::namedCharacters();
        QCOMPARE(named.size(), 258);
        for (const auto& [name, character] : named) {
            const QString reference = QLatin1Char('&') + name + QLatin1Char(';');
            QCOMPARE(readByQt(QStringLiteral("<p>x%1y</p>").arg(reference)).text,
                     QStringLiteral("x%1y").arg(QChar(character)));
            const std::optional<htmlsyntax::Reference> read = htmlsyntax::referenceAt(reference, 0);
            QVERIFY2(read && read->character == character && read->length == reference.size(), qPrintable(name));
        }
    }

    // Tags and references read otherwise than a browser reads them: what Qt makes of each, the passes make too.
    void tagsAndReferencesAreReadAsQtReadsThem_data()
    {
        QTest::addColumn<QString>("html");
        for (const char* html : {"a< img src=a>b",
                                 "a<\"img\" src=a>b",
                                 "a<'img' src=a>b",
                                 "a<img=1>b",
                                 "a<IMG/src=a>b",
                                 "a<img/>b",
                                 "a<img\tsrc=a>b",
                                 "a<img\nsrc=a>b",
                                 "a<img\x0bsrc=a>b",
                                 "a<im&#103; src=a>b",
                                 "a<img<b>c",
                                 "a<imgx src=a>b",
                                 "a<!img src=a>b",
                                 "a</img src=a>b",
                                 "a<img/ src=a>b",
                                 "a<img / >b",
                                 "<img alt=\"p>q\" src=x>r",
                                 "<img alt='p>q' src=x>r",
                                 "<img alt=p>q src=x>r",
                                 "<b title=\"&quot;>\">t</b>u",
                                 "a<!-- x > y -->c",
                                 "a<!x > y",
                                 "a<!-- x",
                                 "a< b c",
                                 "a<>b",
                                 "<img title=a=b>c",
                                 "a&#60;img src=x>b",
                                 "<img src=\"a",
                                 "x&#65;&#65&#x41;&#0000065;&#00000065;y",
                                 "x&amp",
                                 "x&ampy",
                                 "x&amp;&amp y",
                                 "x&alpha;&alpha&ALPHA;y",
                                 "x&#128;&#150;&#159;y",
                                 "x&#x1F600;&#x10FFFF;y",
                                 "x&#+65;&# 65;&#x;&#;&;y",
                                 "x&#1114112;y"})
            QTest::newRow(html) << QString::fromUtf8(html);
        for (int c = 128; c < 160; ++c)
            QTest::newRow(qPrintable(QStringLiteral("&#%1;").arg(c))) << QStringLiteral("x&#%1;y").arg(c);
    }

    void tagsAndReferencesAreReadAsQtReadsThem()
    {
        QFETCH(QString, html);
        const Read qt = readByQt(html);
        const Read passes = readByPasses(html);
        QCOMPARE(passes.pictures, qt.pictures);
        // Qt takes white space together (and eats it after a declaration) and a character past the last code point
        // for two of its own; none of that changes what the passes count.
        const auto counted = [](QString text, QChar past) {
            text.removeIf([past](QChar c) { return c.isSpace() || c == past; });
            return text;
        };
        QCOMPARE(counted(passes.text, QChar(0xFFFD)), counted(qt.text, QChar(0xDC00)));
    }
};

QTEST_MAIN(TestHtmlSyntax)
#include "test_html_syntax.moc"
