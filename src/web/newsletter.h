#pragma once

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QPushButton;
class qRemoteWebView;

// The announcements window: the announcement page the web service names, with "Don't show again", which keeps the
// offered version in "app.conf" so that the window opens by itself again only for a newer one. Links in the page go
// to the desktop's browser (http and https only); the window is dragged by its background.
//
// GUI thread only. The main window owns it, decides when it opens and runs it modally.
class newsletter : public QDialog
{
    Q_OBJECT
public:
    explicit newsletter(QWidget* parent = nullptr);

    void setHtml(const QString& html);
    void setUrl(const QString& url);
    void enableRefresh();
    // "news_version" of this series and software version in "app.conf" (0 when absent or not a number).
    int savedNewsVersion() const;
    // Remembers the offered version and saves it, or 0 unless "Don't show again" is ticked.
    void saveNewsVersion(int version);

    qRemoteWebView* view() const { return m_view; }
    QCheckBox* dontShowAgain() const { return m_dontShow; }
    bool isRefreshEnabled() const;

public slots:
    void onRefresh();
    void onOpenUrl(const QUrl& url);
    // Every way of closing (Close, Escape, the window manager) saves the state of "Don't show again".
    void done(int result) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildForm();

    QWidget* m_background = nullptr;
    qRemoteWebView* m_view = nullptr;
    QCheckBox* m_dontShow = nullptr;
    QPushButton* m_refresh = nullptr;
    int m_offered = 0;
    bool m_dragging = false;
    QPoint m_pressPos;
};
