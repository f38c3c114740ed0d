#include "ui/page_resources.h"

#include "link/console_log.h"
#include "ui/doc_file.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTextDocument>
#include <QTextFormat>

namespace {

const QImage& placeholderImage()
{
    static const QImage image = [] {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }();
    return image;
}

// The bytes of a data: address, or false when it is malformed.
bool dataUrlBytes(const QUrl& url, QByteArray& bytes)
{
    const QByteArray text = url.toEncoded();
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return false;
    const QByteArray header = text.mid(5, comma - 5); // after "data:"
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    if (!header.endsWith(";base64")) {
        bytes = payload;
        return true;
    }
    auto decoded = QByteArray::fromBase64Encoding(payload);
    bytes = std::move(decoded.decoded);
    return bool(decoded);
}

bool isScheme(const QUrl& url, const char* scheme)
{
    return url.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0;
}

} // namespace

void qPageResources::newPage(const QUrl& url, const QStringList& folders)
{
    m_url = url;
    m_folders = folders;
    m_refused.clear();
}

QVariant qPageResources::placeholder(int)
{
    // An image whatever was asked for: the document keeps one answer per name, whatever it was asked as, and its
    // image handler opens the name itself when the answer for an image's name is not an image.
    return placeholderImage();
}

QVariant qPageResources::refuse(int type, const QUrl& name, const char* why)
{
    if (!m_refused.contains(name)) {
        m_refused.insert(name);
        // A page of a thousand names logs a few of them, not a thousand lines.
        if (m_refused.size() <= kMaxLoggedRefusals)
            debugPrint(3, m_tag, "Page resource not loaded (%s): %s", why, name.toEncoded().left(200).constData());
        else if (m_refused.size() == kMaxLoggedRefusals + 1)
            debugPrint(3, m_tag, "Further resources of this page not loaded and not logged");
    }
    return placeholder(type);
}

QVariant qPageResources::load(int type, const QUrl& name)
{
    // The help has no style sheets; text loaded for a name would be what an image of the same name gets.
    if (type != QTextDocument::ImageResource)
        return refuse(type, name, "not an image");
    if (isScheme(name, "data")) {
        QByteArray bytes;
        if (name.toEncoded().size() > kMaxImageBytes)
            return refuse(type, name, "data address too large");
        if (!dataUrlBytes(name, bytes))
            return refuse(type, name, "malformed data address");
        const QImage image = decodeImage(name, bytes);
        return image.isNull() ? placeholder(type) : QVariant(image);
    }
    // The program's own resources are no page's to name.
    if (isScheme(name, "qrc") || name.path().startsWith(QLatin1Char(':')))
        return refuse(type, name, "a resource of the program");
    // Without a page (a text set as it is) a path is taken from the root, never from the working folder.
    const QUrl address = (m_url.isEmpty() ? QUrl(QStringLiteral("file:///")) : m_url).resolved(name);
    if (!address.isLocalFile())
        return refuse(type, name, "not a local file");
    const QString path = address.toLocalFile();
    if (m_folders.isEmpty() || QDir::isRelativePath(path) || docfile::folderHolding(m_folders, path).isEmpty())
        return refuse(type, name, "outside the documentation folder");
    return loadLocal(type, name, path);
}

QVariant qPageResources::loadLocal(int type, const QUrl& name, const QString& path)
{
    QByteArray bytes;
    QString why;
    if (!docfile::read(path, kMaxImageBytes, bytes, why))
        return refuse(type, name, why.toUtf8().constData());
    const QImage image = decodeImage(name, bytes);
    return image.isNull() ? placeholder(type) : QVariant(image);
}

QImage qPageResources::decodeImage(const QUrl& name, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxImagePixels) {
        refuse(QTextDocument::ImageResource, name, size.isValid() ? "image too large" : "not an image");
        return {};
    }
    const QImage image = reader.read();
    if (image.isNull())
        refuse(QTextDocument::ImageResource, name, "not an image");
    return image;
}

qPageBrowser::qPageBrowser(const char* logTag, QWidget* parent)
    : QTextBrowser(parent)
    , m_resources(logTag)
{
}

QVariant qPageBrowser::loadResource(int type, const QUrl& name)
{
    const QVariant answer = m_loader ? m_loader(type, name) : m_resources.load(type, name);
    return answer.isNull() ? qPageResources::placeholder(type) : answer;
}

namespace pageresources {

namespace {

// A document that loads nothing and notes whether it was asked to.
class NamesRecorder : public QTextDocument
{
public:
    bool asked = false;

protected:
    QVariant loadResource(int type, const QUrl&) override
    {
        asked = true;
        return qPageResources::placeholder(type);
    }
};

} // namespace

QString textForLabel(const QString& text, bool& stripped)
{
    stripped = false;
    if (!Qt::mightBeRichText(text))
        return text;
    NamesRecorder document;
    document.setHtml(text); // style sheets and background pictures are asked for while the text is read
    bool names = document.asked;
    const QList<QTextFormat> formats = document.allFormats();
    for (const QTextFormat& format : formats) {
        names = names || format.isImageFormat() || format.hasProperty(QTextFormat::BackgroundImageUrl) ||
                format.background().style() == Qt::TexturePattern;
    }
    if (!names)
        return text;
    stripped = true;
    QString words = document.toPlainText();
    words.remove(QChar::ObjectReplacementCharacter);
    return Qt::convertFromPlainText(words.trimmed());
}

} // namespace pageresources
