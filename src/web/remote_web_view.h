#pragma once

#include "ui/page_browser.h"
#include "ui/web_view.h"

#include <QNetworkAccessManager>
#include <QPointer>

class QNetworkReply;

// The pane for pages of the web service (release notes, announcements): it fetches an http or https address itself,
// within a size and a time limit, and shows what the allow-list keeps of the page (qPageBrowser), which runs no
// script and loads nothing by name. Its http and https pictures (resolved against the page) are fetched through the
// same network access and limits and decoded within the page's picture budget (PagePictures), data: pictures
// included; no local file nor resource compiled into the program loads for it. What does not load is logged.
// Clicked links, resolved against the page, go to linkClicked; the owner decides where they lead.
//
// GUI thread only. A load abandons the one before it, with the pictures it was fetching. A page is shown once its
// trial passed (qPageBrowser); loadFinished comes then, true when it is shown.
class qRemoteWebView : public qWebView
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;
    // Pictures a page may fetch from the web.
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
    qPageBrowser* browser() const { return m_browser; }

signals:
    void loadFinished(bool ok);

private:
    void onReplyFinished();
    void onProgress(qint64 received, qint64 total);
    void showFailure();
    void dropPictureFetches();
    void showPage(const QString& html, bool loaded = false);
    void onPageShown(bool shown);
    void fetchPicture(const QString& name, const QUrl& address);
    void onPictureFinished(QNetworkReply* reply, const QString& name, const QUrl& address);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QList<QPointer<QNetworkReply>> m_pictureReplies;
    qPageBrowser* m_browser;
    QUrl m_url;
    int m_timeoutMs = kTimeoutMs;
    bool m_tooLarge = false;
    bool m_loaded = false; // the page waiting for its verdict is a load's (loadFinished follows it)
};
