#pragma once

#include <QBasicTimer>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>

#include <type_traits>
#include <utility>

// Whether a spin box refuses its text, as last worked out, with what it was worked out from: the answer holds while
// the text, its prefix and suffix, the range, the decimals and the locale that reads the number are the same.
// The text is known the same without reading it while the box's count of text changes is the one it was read at.
struct RefusalMemo
{
    bool known = false;
    quint64 textChanges = 0;
    QString text;
    QString prefix;
    QString suffix;
    double lowest = 0;
    double highest = 0;
    int decimals = 0;
    QLocale locale;
    bool refused = false;
};

// What both spin boxes do alike, whatever their number: a text is read as exactly one number of the range or refused;
// with a refused text a step does nothing but show the range (the base would step from the last number the typing
// passed through, "3276" of "32768"), Return or Enter commits nothing, and leaving, hiding or showing the box, or its
// window losing the activation, keeps the text where the base would put the text of its value in its place. Group
// separators are never taken out (the base's fixup would make a refused "2,5" a number of the range). Return or Enter
// on a number of the range commits it (committed()), drops the keyboard focus and refuses a second commit for 300 ms;
// held keys act as one press and the base's step repeat is suppressed.
template <class Base>
class RefusedTextKeeper : public Base
{
public:
    // int or double
    using Value = std::remove_cv_t<decltype(std::declval<const Base&>().value())>;

    explicit RefusedTextKeeper(QWidget* parent = nullptr);

    // Enter commits again once the lock after the last commit has run out.
    bool acceptsEnter() const { return ready; }
    // The box refuses its text (a number outside the range, or no one number it reads): value() is not what the box
    // shows, and nothing may write it.
    bool refusesText() const;
    // Marks the box as differing and shows the range in its tip.
    void showAllowedRange();

protected:
    // Return or Enter committed the number shown.
    virtual void committed() = 0;
    // After every non-repeated key other than Return and Enter.
    virtual void keyTyped() {}

    QValidator::State validate(QString& text, int& pos) const override;
    // The number validate() took, so that the value committed is the one the text was taken for.
    Value valueFromText(const QString& text) const override;
    // The base puts the text of a value in with the line edit's signals blocked, and builds it here first.
    QString textFromValue(Value value) const override;
    void fixup(QString& text) const override;
    void stepBy(int steps) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool ready = true;
    QBasicTimer lockTimer;
    bool rangeTipShown = false;
    QString tipBefore;
    mutable RefusalMemo refusalMemo;
    // Goes up at every change of the line edit's text, and at some that were none: its textChanged, each text built
    // for a value (the base puts that in without the signal) and each text validated (the base acts on a typed text
    // before the signal reaches this box).
    mutable quint64 textChanges = 1;
};

extern template class RefusedTextKeeper<QSpinBox>;
extern template class RefusedTextKeeper<QDoubleSpinBox>;

// Spin boxes that write nothing while the user steps or types: a value is committed only by Return or Enter, which
// emits edited(), drops the keyboard focus and refuses a second commit for 300 ms. Held keys act as one press, and
// the base's auto-repeat of a held arrow button is suppressed, so a held button steps once.
//
// A text is either read as exactly one number of the range, the number Enter commits ("-0" is 0), or refused and kept
// as typed: a number outside the range, a group separator ("2,5" is never 25), two numbers, a stray letter, more
// decimals than the box shows (a decimal mark in a box of whole numbers). The base would drop the keystroke that makes
// such a text, or read the number without its group separators, and a number never meant would be committed. Enter on
// a refused text commits nothing, marks the box as differing and shows the range in its tip; leaving, hiding or showing
// the box (or its window losing the activation) keeps the text, and a step (key, wheel, button or menu) does nothing
// but show the range. The tip goes back when the text is a number of the range again. The decimal mark read is the
// box's locale's.
class ZudSpinBox : public RefusedTextKeeper<QSpinBox>
{
    Q_OBJECT
public:
    explicit ZudSpinBox(QWidget* parent = nullptr);
    ~ZudSpinBox() override;

signals:
    // After every non-repeated key other than Return and Enter, and after every wheel event.
    void manualModify();
    void edited();

protected:
    void committed() override;
    void keyTyped() override;
    void wheelEvent(QWheelEvent* event) override;
};

class ZudDoubleSpinBox : public RefusedTextKeeper<QDoubleSpinBox>
{
    Q_OBJECT
public:
    explicit ZudDoubleSpinBox(QWidget* parent = nullptr);
    ~ZudDoubleSpinBox() override;

signals:
    void edited();

protected:
    void committed() override;
};

// Either spin box, or any other widget (false, nothing shown).
bool refusesText(const QWidget* widget);
void showAllowedRange(QWidget* widget);
