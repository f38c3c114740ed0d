#pragma once

#include "ui/page_browser.h"

#include <QParallelAnimationGroup>
#include <QPoint>
#include <QRect>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QPushButton;

// The error-list pop-up: a small frameless window that slides up at the bottom right of the desktop with the
// controller's current errors as rich text (error texts come from outside: shown as the allow-list keeps them).
// show() and hide() slide it in and out; web links open in the desktop's browser, no other link leads anywhere.
class qMessageWin : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 500;

    explicit qMessageWin(QWidget* parent = nullptr);

    // Replaces the text.
    void setMessage(const QString& html);
    QString message() const;

    // The two rectangles of the slide, for the desktop as it is now.
    static QRect openRect();
    static QRect closedRect();
    bool isSliding() const { return !settled; }
    bool isShownState() const { return shown; }
    qPageBrowser* textView() const { return textBrowser_Info; }
    QPushButton* closeButton() const { return pushButton; }

public slots:
    void show();
    void hide();
    void onAnimationFinished();
    void onOpenUrl(QUrl url);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void slide(const QRect& from, const QRect& to);

    QWidget* widget;
    QLabel* label;
    QLabel* label_title;
    QPushButton* pushButton;
    qPageBrowser* textBrowser_Info;
    bool dragging = false;
    QPoint dragOffset;
    QParallelAnimationGroup group;
    QPropertyAnimation* slideAnimation;
    bool shown = false;
    bool settled = true;
};
