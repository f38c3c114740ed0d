#pragma once

#include <QImage>
#include <QSet>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

#include <functional>

// What a page shown in a text browser may load of the names it gives. Help pages and error texts come from outside
// the program (newer ones from the web service), so only images load: a local name when it is a regular file inside
// a documentation folder the page was read from, within a size limit, and a data: image, each decoded within the
// pixel limit. Every other name (another folder, ".." out of it, a link leading out, a device, a resource compiled
// into the program, a remote address, a style sheet) gets an empty image and one log line per page.
//
// The answer is never empty, nor anything but an image: the document keeps one answer per name whatever it was asked
// as, and for an empty answer, or one that is no image where an image is shown, the document and its image handler
// open the name as a local file themselves.
class qPageResources
{
public:
    // The largest image file loaded, and the largest image decoded (width times height). The shipped help has no
    // images; a picture for a help pane is a small fraction of either.
    static constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxImagePixels = 2048 * 2048;
    // Names of a page that are not loaded and logged one by one; the rest in one line.
    static constexpr int kMaxLoggedRefusals = 20;

    explicit qPageResources(const char* logTag)
        : m_tag(logTag)
    {
    }

    // A new page at url (relative names resolve against it; may be empty) that may load local files from folders
    // (canonical; none: no local file at all). Its refusals are logged anew.
    void newPage(const QUrl& url, const QStringList& folders);

    // What the browser gets for name.
    QVariant load(int type, const QUrl& name);
    // The placeholder for name (an empty image, whatever type was asked for), logged once per page with why.
    QVariant refuse(int type, const QUrl& name, const char* why);
    // The image in bytes, or a null image (logged) when it is none or larger than kMaxImagePixels.
    QImage decodeImage(const QUrl& name, const QByteArray& bytes);

    static QVariant placeholder(int type);

private:
    QVariant loadLocal(int type, const QUrl& name, const QString& path);

    const char* m_tag;
    QUrl m_url;
    QStringList m_folders;
    QSet<QUrl> m_refused; // the names of the shown page already logged
};

// A text browser that loads what its pages name only through a qPageResources, or through a loader its owner sets
// (which answers with that policy for whatever it does not load itself). Shared by the help pane, the pane of the
// web service's pages and the error pop-up.
class qPageBrowser : public QTextBrowser
{
public:
    using Loader = std::function<QVariant(int type, const QUrl& name)>;

    explicit qPageBrowser(const char* logTag, QWidget* parent = nullptr);

    qPageResources& resources() { return m_resources; }
    void setLoader(Loader loader) { m_loader = std::move(loader); }

    QVariant loadResource(int type, const QUrl& name) override;

private:
    qPageResources m_resources;
    Loader m_loader;
};

namespace pageresources {

// Text for a label, which reads whatever rich text names from any file itself: the text as it is when it is plain or
// names nothing a document would load (an image, a style sheet, a background picture); otherwise its words alone,
// as rich text that names nothing, with stripped set.
QString textForLabel(const QString& text, bool& stripped);

} // namespace pageresources
