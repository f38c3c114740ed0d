#include "web/remote_web_view.h"

#include "link/console_log.h"
#include "ui/app_style.h"
#include "web/http_link.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// A text browser that asks its pane for everything a page refers to. What the pane answers is never empty: for an
// empty answer the document, and then its image handler, would open the name as a local file themselves.
class PaneBrowser : public QTextBrowser
{
public:
    explicit PaneBrowser(qRemoteWebView* pane)
        : QTextBrowser(pane)
        , m_pane(pane)
    {
    }
    QVariant loadResource(int type, const QUrl& name) override { return m_pane->pageResource(type, name); }

private:
    qRemoteWebView* m_pane;
};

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

} // namespace

qRemoteWebView::qRemoteWebView(QWidget* parent)
    : qWebView(parent)
    , m_browser(new PaneBrowser(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
    m_browser->setFrameShape(QFrame::NoFrame);
    applyPanelPalette(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { emit linkClicked(m_url.resolved(link)); });
}

qRemoteWebView::~qRemoteWebView()
{
    stop();
}

void qRemoteWebView::stop()
{
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    dropPageResources();
}

void qRemoteWebView::dropPageResources()
{
    for (const QPointer<QNetworkReply>& reply : std::as_const(m_imageReplies)) {
        if (reply) {
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }
    m_imageReplies.clear();
    m_askedImages.clear();
    m_refused.clear();
}

QVariant qRemoteWebView::pageResource(int type, const QUrl& name)
{
    // Whatever is not an image (a style sheet, a page) is not loaded; an empty text keeps the document from
    // opening the name itself.
    if (type != QTextDocument::ImageResource) {
        refuseResource(name, "not an image");
        return QString();
    }
    const QUrl address = m_url.resolved(name);
    if (address.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        QByteArray bytes;
        if (address.toEncoded().size() > kMaxPageBytes) {
            refuseResource(name, "data address over 2 MiB");
        } else if (!dataUrlBytes(address, bytes)) {
            refuseResource(name, "malformed data address");
        } else {
            const QImage image = decodeImage(name, bytes);
            if (!image.isNull())
                return image;
        }
    } else if (weblink::isHttp(address)) {
        fetchImage(name, address);
    } else {
        refuseResource(name, "not http or https");
    }
    // An http image arrives later (or never); until then the page shows an empty placeholder.
    return placeholderImage();
}

void qRemoteWebView::refuseResource(const QUrl& name, const char* why)
{
    if (m_refused.contains(name))
        return;
    m_refused.insert(name);
    // A page of a thousand local names logs a few of them, not a thousand lines.
    if (m_refused.size() <= kMaxLoggedRefusals)
        debugPrint(3, "Web", "Page resource not loaded (%s): %s", why, name.toEncoded().left(200).constData());
    else if (m_refused.size() == kMaxLoggedRefusals + 1)
        debugPrint(3, "Web", "Further resources of this page not loaded and not logged");
}

void qRemoteWebView::fetchImage(const QUrl& name, const QUrl& address)
{
    if (m_askedImages.contains(name))
        return;
    if (m_askedImages.size() >= kMaxImages) {
        refuseResource(name, "more than 16 images");
        return;
    }
    m_askedImages.insert(name);
    QNetworkRequest request(address);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = m_network.get(request);
    m_imageReplies.append(reply);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > kMaxPageBytes || total > kMaxPageBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, name] { onImageFinished(reply, name); });
}

void qRemoteWebView::onImageFinished(QNetworkReply* reply, const QUrl& name)
{
    m_imageReplies.removeAll(reply);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->property("tooLarge").toBool() || reply->error() != QNetworkReply::NoError || status < 200 ||
        status > 299) {
        refuseResource(name, reply->property("tooLarge").toBool() ? "over 2 MiB" : "transfer failed");
        return;
    }
    const QImage image = decodeImage(name, reply->readAll());
    if (image.isNull())
        return;
    QTextDocument* document = m_browser->document();
    document->addResource(QTextDocument::ImageResource, name, image);
    // The placeholder's size is laid out already: lay the page out again around the image.
    document->markContentsDirty(0, document->characterCount());
}

QImage qRemoteWebView::decodeImage(const QUrl& name, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxImagePixels) {
        refuseResource(name, size.isValid() ? "image too large" : "not an image");
        return {};
    }
    const QImage image = reader.read();
    if (image.isNull())
        refuseResource(name, "not an image");
    return image;
}

void qRemoteWebView::load(const QUrl& url)
{
    stop();
    m_url = url;
    if (url == QUrl(QStringLiteral("about:blank"))) {
        m_browser->clear();
        return;
    }
    if (!weblink::acceptOrLog(url, "page")) {
        showFailure();
        emit loadFinished(false);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    m_tooLarge = false;
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &qRemoteWebView::onProgress);
    connect(m_reply, &QNetworkReply::finished, this, &qRemoteWebView::onReplyFinished);
}

void qRemoteWebView::setHtml(const QString& html)
{
    stop();
    m_url = QUrl();
    m_browser->setHtml(html);
}

void qRemoteWebView::onProgress(qint64 received, qint64 total)
{
    if (m_reply && (received > kMaxPageBytes || total > kMaxPageBytes)) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void qRemoteWebView::onReplyFinished()
{
    QNetworkReply* reply = m_reply;
    if (reply == nullptr)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_tooLarge || reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        debugPrint(3, "Web", "Page not loaded (%s, HTTP %d, network error %d)", m_tooLarge ? "over 2 MiB" : "transfer",
                   status, int(reply->error()));
        showFailure();
        emit loadFinished(false);
        return;
    }
    const QByteArray body = reply->readAll();
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    m_browser->setHtml(decoder.decode(body));
    emit loadFinished(true);
}

void qRemoteWebView::showFailure()
{
    m_browser->setHtml(QStringLiteral("<p>") + tr("The page could not be loaded.") + QStringLiteral("</p><p>") +
                       m_url.toDisplayString().toHtmlEscaped() + QStringLiteral("</p>"));
}
