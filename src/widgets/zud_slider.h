#pragma once

#include <QBasicTimer>
#include <QSlider>

// A slider that reports its value only once it has changed, at most once per 300 ms tick while the user moves it,
// and goes quiet after six ticks without change. A vertical slider with a negative minimum marks its zero line.
class ZudSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ZudSlider(QWidget* parent = nullptr);
    ~ZudSlider() override;

    bool isSettling() const { return settleTimer.isActive(); }
    // The quiet-tick counter shared by all instances.
    static int quietTickCount() { return quietTicks; }

signals:
    void value_stopChange();

public slots:
    void slot_valueChanged(int value);
    void value_set();

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static int quietTicks;

    QBasicTimer settleTimer;
    int lastValue;
    bool skipFirst = true;
};
