/*
 * Fetches a web page through its own QNetworkAccessManager, aborting any transfer over
 * kMaxPageBytes, decodes it by its HTML charset (UTF-8 when none is found) and hands the text to
 * the qPageBrowser. Once the browser reports the page shown, the view fetches the page's web
 * pictures, up to kMaxImages of them, decodes each one into the page and lays the page out again.
 * State is shared across these steps: m_reply holds the page transfer, m_pictureReplies holds the
 * picture transfers, and m_loaded marks that the page awaiting its verdict came from load. stop
 * abandons both kinds of transfer, and load and setHtml call it first.
 */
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // The browser follows no link itself, so every click reaches anchorClicked below.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
    m_browser->setFrameShape(QFrame::NoFrame);
    applyPanelPalette(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { emit linkClicked(m_url.resolved(link)); });
    connect(m_browser, &qPageBrowser::pageShown, this, &qRemoteWebView::onPageShown);
}

qRemoteWebView::~qRemoteWebView()
{
    stop();
}

void qRemoteWebView::stop()
{
    if (m_reply) {
        // The member is cleared and the reply disconnected before abort, so the finished signal
        // that abort raises cannot reach onReplyFinished, which would show the failure text and
        // emit loadFinished(false).
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    dropPictureFetches();
}

void qRemoteWebView::dropPictureFetches()
{
    for (const QPointer<QNetworkReply>& reply : std::as_const(m_pictureReplies)) {
        // An entry is null once its reply has been deleted.
        if (reply) {
            // Disconnecting first keeps onPictureFinished, which removes entries from this list,
            // from running while the list is walked.
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }
    m_pictureReplies.clear();
}

void qRemoteWebView::showPage(const QString& html, bool loaded)
{
    // onPageShown reads and clears this flag, so only a page produced by load emits loadFinished.
    m_loaded = loaded;
    m_browser->showPage(html, {m_url, {}, true});
}

void qRemoteWebView::onPageShown(bool shown)
{
    // Fetches for the page shown before this one are dropped.
    dropPictureFetches();
    int fetched = 0;
    for (const qAllowedDocument::WebPicture& picture : m_browser->page()->webPictures()) {
        // The counter counts every picture, so the first 16 are fetched and the 17th onwards are
        // only logged.
        if (fetched++ < kMaxImages)
            fetchPicture(picture.name, picture.address);
        else
            m_browser->logRefusal({QStringLiteral("picture"),
                                   QStringLiteral("more than %1 pictures from the web").arg(kMaxImages),
                                   picture.address.toString()});
    }
    // This reads and clears the flag at once, so loadFinished comes once per load. showFailure
    // passes false, so the failure path's own emit is never doubled.
    if (std::exchange(m_loaded, false))
        emit loadFinished(shown);
}

void qRemoteWebView::fetchPicture(const QString& name, const QUrl& address)
{
    QNetworkRequest request(address);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = m_network.get(request);
    m_pictureReplies.append(reply);
    // The flag is set before abort, so onPictureFinished can tell a size refusal from a failed
    // transfer. A total of -1 (size unknown) leaves the decision to the received count.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > kMaxPageBytes || total > kMaxPageBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, name, address] { onPictureFinished(reply, name, address); });
}

void qRemoteWebView::onPictureFinished(QNetworkReply* reply, const QString& name, const QUrl& address)
{
    // deleteLater only defers deletion, so the reply can still be read for the rest of this call.
    m_pictureReplies.removeAll(reply);
    reply->deleteLater();
    // With no HTTP status the value is 0, which fails the 200 to 299 test below just as a 404
    // does.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool tooLarge = reply->property("tooLarge").toBool();
    QString why;
    QImage image;
    if (tooLarge || reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        why = tooLarge ? QStringLiteral("over 2 MiB") : QStringLiteral("transfer failed");
    else
        image = m_browser->page()->pictures().decode(reply->readAll(), why);
    // A null image covers both a refused transfer and a failed decode.
    if (image.isNull()) {
        m_browser->logRefusal({QStringLiteral("picture"), why, address.toString()});
        return;
    }
    qAllowedDocument* document = m_browser->page();
    document->addWebPicture(name, image);
    // The placeholder's size is laid out already: lay the page out again around the picture.
    document->markContentsDirty(0, document->characterCount());
}

void qRemoteWebView::load(const QUrl& url)
{
    stop();
    m_url = url;
    // The blank page is shown with loaded false, so about:blank emits no loadFinished.
    if (url == QUrl(QStringLiteral("about:blank"))) {
        showPage(QString());
        return;
    }
    // A refused address never reaches the network. Its failure page is shown with loaded false, so
    // loadFinished(false) is emitted here, once.
    if (!weblink::acceptOrLog(url, "page")) {
        showFailure();
        emit loadFinished(false);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    // This is reset for each load, because onProgress of the previous transfer may have set it.
    m_tooLarge = false;
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &qRemoteWebView::onProgress);
    connect(m_reply, &QNetworkReply::finished, this, &qRemoteWebView::onReplyFinished);
}

void qRemoteWebView::setHtml(const QString& html)
{
    stop();
    // A page set directly has no address and, with loaded false, emits no loadFinished.
    m_url = QUrl();
    showPage(html);
}

void qRemoteWebView::onProgress(qint64 received, qint64 total)
{
    // A declared size of 3 MiB is refused at the first progress signal, before the body arrives. A
    // total of -1 (size unknown) lets the received count decide.
    if (m_reply && (received > kMaxPageBytes || total > kMaxPageBytes)) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void qRemoteWebView::onReplyFinished()
{
    QNetworkReply* reply = m_reply;
    // The member is null after stop, so a late finished signal does nothing.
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
    // The charset comes from a byte-order mark or the page's charset declaration, and an invalid
    // decoder falls back to UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    showPage(decoder.decode(body), true);
}

void qRemoteWebView::showFailure()
{
    // The address is HTML-escaped, so it is shown as text and never read as markup.
    showPage(QStringLiteral("<p>") + tr("The page could not be loaded.") + QStringLiteral("</p><p>") +
             m_url.toDisplayString().toHtmlEscaped() + QStringLiteral("</p>"));
}
