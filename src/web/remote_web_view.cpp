#include "web/remote_web_view.h"

#include "link/console_log.h"
#include "ui/app_style.h"
#include "web/http_link.h"

#include <QImage>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

qRemoteWebView::qRemoteWebView(QWidget* parent)
    : qWebView(parent)
    , m_browser(new qPageBrowser("Web", this))
{
    m_browser->setLoader([this](int type, const QUrl& name) { return pageResource(type, name); });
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
    m_browser->resources().newPage(QUrl(), {});
}

QVariant qRemoteWebView::pageResource(int type, const QUrl& name)
{
    qPageResources& resources = m_browser->resources();
    // Whatever is not an image (a style sheet, a page) is not loaded.
    if (type != QTextDocument::ImageResource)
        return resources.refuse(type, name, "not an image");
    const QUrl address = m_url.resolved(name);
    if (!weblink::isHttp(address))
        return resources.load(type, name);
    fetchImage(name, address);
    // An http image arrives later (or never); until then the page shows an empty placeholder.
    return qPageResources::placeholder(type);
}

void qRemoteWebView::fetchImage(const QUrl& name, const QUrl& address)
{
    if (m_askedImages.contains(name))
        return;
    if (m_askedImages.size() >= kMaxImages) {
        m_browser->resources().refuse(QTextDocument::ImageResource, name, "more than 16 images");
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
        m_browser->resources().refuse(QTextDocument::ImageResource, name,
                                      reply->property("tooLarge").toBool() ? "over 2 MiB" : "transfer failed");
        return;
    }
    const QImage image = m_browser->resources().decodeImage(name, reply->readAll());
    if (image.isNull())
        return;
    QTextDocument* document = m_browser->document();
    document->addResource(QTextDocument::ImageResource, name, image);
    // The placeholder's size is laid out already: lay the page out again around the image.
    document->markContentsDirty(0, document->characterCount());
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
