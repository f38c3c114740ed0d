#pragma once

#include <QBasicTimer>
#include <QLabel>
#include <QPointer>

// The hover tips of the pages: one frameless label per process, shown at once and without a time limit. It stays up
// until an input event anywhere in the application, leaving a widget, or an explicit request hides it. Tips come
// from outside the program: the label shows plain text only, never rich text (which would load what it names).
class QTipLabel : public QLabel
{
    Q_OBJECT
public:
    QTipLabel(const QString& text, QWidget* parent);
    ~QTipLabel() override;

    // Shows, replaces or hides the tip. An empty text hides a shown tip 300 ms later. rect (in widget's
    // coordinates) is the region in which the mouse may move without hiding the tip.
    static void showTip(const QPoint& globalPos, const QString& text, QWidget* widget, const QRect& rect);
    static void showTip(const QPoint& globalPos, const QString& text, QWidget* widget = nullptr);
    static bool isShown();
    static QString currentText();
    static QPalette tipPalette();
    static void setTipPalette(const QPalette& palette);
    static QFont tipFont();
    static void setTipFont(const QFont& font);

    void setTipText(const QString& text);
    void scheduleHide();
    void closeNow();
    void setTipRect(QWidget* widget, const QRect& rect);
    bool tipDiffers(const QPoint& localPos, const QString& text, QObject* widget) const;
    void placeAt(const QPoint& globalPos, QWidget* widget);
    static class QScreen* screenFor(const QPoint& globalPos, QWidget* widget);

    // The one tip label of the process, or null.
    static QTipLabel* active() { return activeTip; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QTipLabel* activeTip;

    QBasicTimer hideTimer;
    QPointer<QWidget> tipWidget;
    QRect tipRect;
};
