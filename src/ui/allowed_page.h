#pragma once

#include "ui/page_pictures.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>

// Where an outside page's names lead.
struct PageOrigin
{
    QUrl page;                // the page's address (a local file or a web address); empty for a text of no file
    QStringList folders;      // the documentation folders its pictures and help-page links may lie in (resolved anew)
    bool webPictures = false; // whether http and https pictures are fetched (by the remote pane) later
};

// The document an outside page is shown as: made by allowedpage::build, never read from text. It loads nothing by
// name: every picture it shows was decoded when it was made (or arrives from the web through the page's budget),
// under a name of its own, and any name asked for gets an empty placeholder.
class qAllowedDocument : public QTextDocument
{
public:
    // What of the page was not kept, and why.
    struct Refusal
    {
        QString what; // "picture", "link", "style sheet", "page"
        QString why;
        QString name;
    };
    // A picture from the web to fetch and add under name.
    struct WebPicture
    {
        QString name;
        QUrl address;
    };

    explicit qAllowedDocument(QObject* parent = nullptr);

    PagePictures& pictures() { return m_pictures; }
    const QList<Refusal>& refusals() const { return m_refusals; }
    const QList<WebPicture>& webPictures() const { return m_webPictures; }

    // Notes what was not kept (once a name and reason).
    void refuse(const QString& what, const QString& why, const QString& name);
    void expectWebPicture(const QString& name, const QUrl& address) { m_webPictures.append({name, address}); }
    // Shows image, arrived from the web, under name (one expectWebPicture named). Where the page gives it a width or a
    // height alone, Qt scales the other side with it: held, as a picture decoded with the page is, to
    // PagePictures::kMaxSide (a picture a pixel wide at 2,048 px would be 4 million pixels high).
    void addWebPicture(const QString& name, const QImage& image);

    // The empty image every name gets that has no picture; an image, since for anything else the document's picture
    // handler opens the name itself.
    static QImage placeholder();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    PagePictures m_pictures;
    QList<Refusal> m_refusals;
    QSet<QString> m_refused;
    QList<WebPicture> m_webPictures;
};

// The allow-list every outside rich text passes before it reaches the screen. Qt's reader reads the page (within
// htmlreading's bound, and up to pagebounds::kMaxReadLines line breaks) with every resource refused; of the document
// it read, a new one keeps only text, headings, paragraphs, lists, tables nested at most kMaxTableDepth deep and of at
// most kMaxTableCells cells (deeper or larger ones keep their text as paragraphs), links that lead to a web address
// or a help page, pictures (PagePictures) and the formats allowedformats keeps. No tool tip, style sheet, picture
// behind text or other property survives. Its text is bounded for layout paragraph by paragraph (outsidetext), and the
// page by what real pages need (pagebounds: characters, lines and height): past a bound the rest is cut, with a
// refusal.
namespace allowedpage {

// A table in a table is as deep as real pages go; each level lays its cells out again.
inline constexpr int kMaxTableDepth = 2;
inline constexpr int kMaxTableCells = 1000;

// The document to show for html from origin. A page over the reading bound is an empty document with a refusal.
qAllowedDocument* build(const QString& html, const PageOrigin& origin, QObject* parent = nullptr);

// The words of an outside text for a label or a tool tip, which must show it as plain text: the text as it is when
// it is no rich text, else the words Qt reads in it (nothing of what it names is loaded); bounded for layout
// (outsidetext::boundForLayout).
QString plainText(const QString& text);

// A tool tip showing text as it is, whatever it holds: bounded for layout and escaped, so the tip's rich text has
// nothing but the words.
QString plainToolTip(const QString& text);

} // namespace allowedpage
