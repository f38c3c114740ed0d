#pragma once

#include <QBasicTimer>
#include <QDoubleSpinBox>
#include <QSpinBox>

// Spin boxes that write nothing while the user steps or types: a value is committed only by Return or Enter, which
// emits edited(), drops the keyboard focus and refuses a second commit for 300 ms. Held keys act as one press, and
// the base's auto-repeat of a held arrow button is suppressed, so a held button steps once.
class ZudSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit ZudSpinBox(QWidget* parent = nullptr);
    ~ZudSpinBox() override;

    // Enter commits again once the lock after the last commit has run out.
    bool acceptsEnter() const { return ready; }

signals:
    // After every non-repeated key other than Return and Enter, and after every wheel event.
    void manualModify();
    void edited();

protected:
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool ready = true;
    QBasicTimer lockTimer;
};

class ZudDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit ZudDoubleSpinBox(QWidget* parent = nullptr);
    ~ZudDoubleSpinBox() override;

    bool acceptsEnter() const { return ready; }

signals:
    void edited();

protected:
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool ready = true;
    QBasicTimer lockTimer;
};
