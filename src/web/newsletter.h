#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class qWebView;

// The announcements window: shows the announcement page the web service names, remembers the last version offered
// when "Don't show again" is checked, and is run modally by the main window.
class newsletter : public QDialog
{
    Q_OBJECT
public:
    explicit newsletter(QWidget* parent = nullptr);

    void setHtml(const QString& html);
    void setUrl(const QString& url);
    void enableRefresh();
    // "news_version" of this software version's group in "app.conf" (0 when absent).
    int savedNewsVersion() const;
    // Remembers the offered version and writes it (0 unless "Don't show again" is checked).
    void saveNewsVersion(int version);

    qWebView* view() const { return m_view; }
    QCheckBox* dontShowAgain() const { return m_dontShow; }
    bool isRefreshEnabled() const;

private:
    qWebView* m_view;
    QCheckBox* m_dontShow;
    QPushButton* m_refresh;
    int m_offered = 0;
};
