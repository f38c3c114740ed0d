#pragma once

#include "ui/page_browser.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>

// A pane that shows an HTML page and hands every clicked link to its owner (linkClicked) instead of following it.
// The help panes show local pages in a text browser; remote pages (announcements, release notes) may use another
// implementation behind the same interface.
class qWebView : public QWidget
{
    Q_OBJECT
public:
    explicit qWebView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html) = 0;
    // Abandons a load in progress (nothing for a pane that loads synchronously).
    virtual void stop() = 0;
    virtual QUrl url() const = 0;

signals:
    void linkClicked(const QUrl& url);
};

// The help pane: local HTML files in a text browser, without scroll bars, focus or link following. A page larger
// than docfile::kMaxBytes, or that is no regular file, is not shown (logged); a page shows only what the allow-list
// keeps of it (qPageBrowser), with pictures and help-page links only from the documentation folder it was read from.
class qTextWebView : public qWebView
{
    Q_OBJECT
public:
    explicit qTextWebView(QWidget* parent = nullptr);

    // The documentation folders a page may lie in, resolved at each load; by default those of this process as they
    // are at the time (docfile::folders), so a folder that appears or is replaced while the program runs counts.
    void setDocumentFolders(const QStringList& folders) { m_folders = folders; }

    void load(const QUrl& url) override;
    void setHtml(const QString& html) override;
    void stop() override {}
    QUrl url() const override { return m_url; }

    qPageBrowser* browser() const { return m_browser; }

private:
    qPageBrowser* m_browser;
    QUrl m_url;
    QStringList m_folders;
};
