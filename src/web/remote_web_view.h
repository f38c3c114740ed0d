#pragma once

#include "ui/web_view.h"

#include <QNetworkAccessManager>
#include <QPointer>

class QNetworkReply;
class QTextBrowser;

// The pane for pages of the web service (release notes, announcements): it fetches an http or https address itself,
// within a size and a time limit, and shows the page in a text browser, which runs no script and loads nothing the
// page refers to. Clicked links, resolved against the page, go to linkClicked; the owner decides where they lead.
//
// GUI thread only. A load abandons the one before it.
class qRemoteWebView : public qWebView
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;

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

signals:
    void loadFinished(bool ok);

private:
    void onReplyFinished();
    void onProgress(qint64 received, qint64 total);
    void showFailure();

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QTextBrowser* m_browser;
    QUrl m_url;
    int m_timeoutMs = kTimeoutMs;
    bool m_tooLarge = false;
};
