#pragma once

#include <QSplashScreen>
#include <QTimer>

class QLabel;
class QPushButton;

// The start-up splash: shown while start-up waits for the controller's link; a skip button appears after one
// second. A click elsewhere does not close it.
class qWelcome : public QSplashScreen
{
    Q_OBJECT
public:
    static constexpr int kSkipDelayMs = 1000;

    explicit qWelcome(QWidget* parent = nullptr);

    QPushButton* skipButton() const { return skip; }
    const QTimer* skipTimer() const { return &timer; }

public slots:
    void onConnectionTimeout();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTimer timer;
    QWidget* widget;
    QPushButton* skip;
    QLabel* label;
};
