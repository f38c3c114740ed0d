#include "web/remote_web_view.h"

#include "link/console_log.h"
#include "web/http_link.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A text browser that loads nothing a remote page refers to: no images, no style sheets, no local files.
class InertBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

qRemoteWebView::qRemoteWebView(QWidget* parent)
    : qWebView(parent)
    , m_browser(new InertBrowser(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
    m_browser->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_browser->palette();
    palette.setColor(QPalette::Base, QColor(0x27, 0x34, 0x3f));
    palette.setColor(QPalette::Text, QColor(0xe6, 0xed, 0xf3));
    palette.setColor(QPalette::Link, QColor(0x2f, 0x9d, 0xe0));
    m_browser->setPalette(palette);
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
