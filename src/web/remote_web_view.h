#pragma once

#include "ui/page_resources.h"
#include "ui/web_view.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSet>

class QNetworkReply;

// The pane for pages of the web service (release notes, announcements): it fetches an http or https address itself,
// within a size and a time limit, and shows the page in a text browser, which runs no script. Of what the page refers
// to, only images load: an http or https image (resolved against the page) through the same network access and
// limits; every other name goes by the rule of the help pane (qPageResources), under which a page of the web service,
// read from no documentation folder, loads a data: image but no local file nor resource compiled into the program.
// What does not load is logged once per page and shows an empty placeholder, so the browser never opens a file
// itself; a style sheet never loads.
// Clicked links, resolved against the page, go to linkClicked; the owner decides where they lead.
//
// GUI thread only. A load abandons the one before it, with the images it was fetching.
class qRemoteWebView : public qWebView
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;
    // Images a page may fetch from the web (each decoded within qPageResources::kMaxImagePixels).
    static constexpr int kMaxImages = 16;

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

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QList<QPointer<QNetworkReply>> m_imageReplies;
    QSet<QUrl> m_askedImages; // the images of the shown page already fetched or being fetched
    qPageBrowser* m_browser;
    QUrl m_url;
    int m_timeoutMs = kTimeoutMs;
    bool m_tooLarge = false;
};
