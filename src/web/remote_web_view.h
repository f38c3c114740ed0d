#pragma once

#include "ui/web_view.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSet>

class QImage;
class QNetworkReply;
class QTextBrowser;

// The pane for pages of the web service (release notes, announcements): it fetches an http or https address itself,
// within a size and a time limit, and shows the page in a text browser, which runs no script. Of what the page refers
// to, only images load: an http or https image (resolved against the page) through the same network access and
// limits, a data: image no larger than a page; every other name (a local file, a resource compiled into the program,
// a style sheet) is logged once per page and shows an empty placeholder, so the browser never opens a file itself.
// Clicked links, resolved against the page, go to linkClicked; the owner decides where they lead.
//
// GUI thread only. A load abandons the one before it, with the images it was fetching.
class qRemoteWebView : public qWebView
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;
    // Images a page may load, and the largest one decoded (width times height).
    static constexpr int kMaxImages = 16;
    static constexpr qint64 kMaxImagePixels = 2048 * 2048;
    // Names of a page that are not loaded and logged one by one; the rest in one line.
    static constexpr int kMaxLoggedRefusals = 20;

    explicit qRemoteWebView(QWidget* parent = nullptr);
    ~qRemoteWebView() override;

    // "about:blank" empties the pane; any address that is not http or https is logged and shows the failure text.
    void load(const QUrl& url) override;
    void setHtml(const QString& html) override;
    void stop() override;
    QUrl url() const override { return m_url; }

    // Tests shorten the transfer limit.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    QTextBrowser* browser() const { return m_browser; }

    // What the browser gets for a name the shown page refers to (the browser asks while it lays the page out).
    QVariant pageResource(int type, const QUrl& name);

signals:
    void loadFinished(bool ok);

private:
    void onReplyFinished();
    void onProgress(qint64 received, qint64 total);
    void showFailure();
    void dropPageResources();
    void fetchImage(const QUrl& name, const QUrl& address);
    void onImageFinished(QNetworkReply* reply, const QUrl& name);
    // The image in bytes, or a null image (logged) when it is none or larger than kMaxImagePixels.
    QImage decodeImage(const QUrl& name, const QByteArray& bytes);
    void refuseResource(const QUrl& name, const char* why);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QList<QPointer<QNetworkReply>> m_imageReplies;
    QSet<QUrl> m_askedImages; // the images of the shown page already fetched or being fetched
    QSet<QUrl> m_refused;     // the names of the shown page already logged
    QTextBrowser* m_browser;
    QUrl m_url;
    int m_timeoutMs = kTimeoutMs;
    bool m_tooLarge = false;
};
