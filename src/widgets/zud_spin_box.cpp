#include "widgets/zud_spin_box.h"

#include "widgets/value_look.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimerEvent>
#include <QToolTip>

#include <optional>
#include <type_traits>

namespace {

constexpr int kCommitLockMs = 300;

bool isCommitKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

template <class Box>
int shownDecimals(const Box* box)
{
    if constexpr (std::is_base_of_v<QDoubleSpinBox, Box>)
        return box->decimals();
    else
        return 0;
}

// The one number a text of the box stands for, without its prefix and suffix, read in the box's locale; none for a
// text that is not exactly one number as the box shows numbers: empty, two numbers, a stray letter, an exponent, a
// group separator, or more decimals than the box shows (a decimal mark in a box of whole numbers). The base would
// take group separators out, so that "2,5" meant to be 2.5 would read as 25.
template <class Box>
std::optional<double> typedNumber(const Box* box, QString text)
{
    if (!box->specialValueText().isEmpty() && text == box->specialValueText())
        return box->minimum();
    if (!box->prefix().isEmpty() && text.startsWith(box->prefix()))
        text.remove(0, box->prefix().size());
    if (!box->suffix().isEmpty() && text.endsWith(box->suffix()))
        text.chop(box->suffix().size());
    text = text.trimmed();
    QLocale locale = box->locale();
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    if (text.contains(locale.exponential(), Qt::CaseInsensitive))
        return std::nullopt;
    const QString decimalPoint = locale.decimalPoint();
    const qsizetype mark = text.indexOf(decimalPoint);
    if (mark >= 0 && text.size() - mark - decimalPoint.size() > shownDecimals(box))
        return std::nullopt;
    bool ok = false;
    double number = 0;
    if constexpr (std::is_base_of_v<QDoubleSpinBox, Box>)
        number = locale.toDouble(text, &ok);
    else
        number = double(locale.toLongLong(text, &ok));
    if (!ok)
        return std::nullopt;
    return number;
}

// The number of the range a text stands for; none when it is outside the range or no one number at all (a NaN is in
// no range). "-0" is 0.
template <class Box>
std::optional<double> numberInRange(const Box* box, const QString& text)
{
    const std::optional<double> number = typedNumber(box, text);
    if (!number || !(box->minimum() <= *number && *number <= box->maximum()))
        return std::nullopt;
    return *number + 0.0;
}

template <class Box>
bool refusesText(const Box* box, const QString& text)
{
    return !numberInRange(box, text);
}

// Taken exactly when the text reads as one number of the range here, whatever the base thinks of it: the base
// refuses "-0" in a range from 0 and would commit its old number on Enter. Any other text stays as typed and is
// refused.
template <class Box>
QValidator::State keepRefusedText(const Box* box, const QString& text)
{
    return refusesText(box, text) ? QValidator::Intermediate : QValidator::Acceptable;
}

// The box's text read once for each text, range, decimals and locale it holds: the tick of a page asks every box ten
// times a second. While the box counts no change of its text since the answer, the text is not even read. A special
// value text is put in without a text built for a value, so with one the text is read each time.
template <class Box, class ReadText>
bool textRefused(const Box* box, quint64 textChanges, const ReadText& readText, RefusalMemo& memo)
{
    const QString prefix = box->prefix();
    const QString suffix = box->suffix();
    const double lowest = box->minimum();
    const double highest = box->maximum();
    const int decimals = shownDecimals(box);
    const QLocale locale = box->locale();
    const bool sameKey = memo.known && prefix == memo.prefix && suffix == memo.suffix && lowest == memo.lowest &&
                         highest == memo.highest && decimals == memo.decimals && locale == memo.locale;
    if (sameKey && textChanges == memo.textChanges && box->specialValueText().isEmpty())
        return memo.refused;
    // The line edit's own text, a shared copy, where the box's text() builds a new string each time.
    const QString text = readText();
    if (!sameKey || text != memo.text) {
        const bool refused = refusesText(box, box->text());
        memo = {true, textChanges, text, prefix, suffix, lowest, highest, decimals, locale, refused};
    }
    memo.textChanges = textChanges;
    return memo.refused;
}

// Runs a handler of the base that puts the text of the box's value in place of a refused text (leaving the box): that
// is the last number of the range the typing passed through, which was never meant. A refused text is kept; true when
// it was.
template <class Box, class Handler>
bool keepRefused(const Box* box, QLineEdit* edit, const Handler& handler)
{
    if (!box->refusesText()) {
        handler();
        return false;
    }
    const QString typed = edit->text();
    handler();
    edit->setText(typed);
    return true;
}

QString allowedRange(const QString& lowest, const QString& highest)
{
    return ZudSpinBox::tr("Allowed: %1 - %2").arg(lowest, highest);
}

// The range as the box reads numbers: a group separator in the tip would be one the box refuses.
QLocale tipLocale(const QAbstractSpinBox* box)
{
    QLocale locale = box->locale();
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString rangeTip(const QSpinBox* box)
{
    const QLocale locale = tipLocale(box);
    return allowedRange(locale.toString(box->minimum()), locale.toString(box->maximum()));
}

QString rangeTip(const QDoubleSpinBox* box)
{
    const QLocale locale = tipLocale(box);
    return allowedRange(locale.toString(box->minimum(), 'f', box->decimals()),
                        locale.toString(box->maximum(), 'f', box->decimals()));
}

template <class Box>
void showRange(Box* box, bool& shown, QString& tipBefore)
{
    const QString tip = rangeTip(box);
    if (!shown)
        tipBefore = box->toolTip();
    shown = true;
    box->setToolTip(tip);
    setValueStyleSheet(box, 0);
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), tip, box);
}

// Once the text is a number of the range again (typed, or a value shown), the box's own tip comes back.
template <class Box>
void dropRangeTip(Box* box, bool& shown, const QString& tipBefore)
{
    if (!shown || box->refusesText())
        return;
    shown = false;
    if (QToolTip::isVisible() && QToolTip::text() == box->toolTip())
        QToolTip::hideText();
    box->setToolTip(tipBefore);
}

} // namespace

template <class Base>
RefusedTextKeeper<Base>::RefusedTextKeeper(QWidget* parent)
    : Base(parent)
{
    QObject::connect(this->lineEdit(), &QLineEdit::textChanged, this, [this] {
        ++textChanges;
        dropRangeTip(this, rangeTipShown, tipBefore);
    });
}

template <class Base>
bool RefusedTextKeeper<Base>::refusesText() const
{
    return textRefused(
        this, textChanges, [this] { return this->lineEdit()->text(); }, refusalMemo);
}

template <class Base>
void RefusedTextKeeper<Base>::showAllowedRange()
{
    showRange(this, rangeTipShown, tipBefore);
}

// A refused text stays in the box as typed; the base drops the keystroke that makes it one.
template <class Base>
QValidator::State RefusedTextKeeper<Base>::validate(QString& text, int& pos) const
{
    ++textChanges;
    Base::validate(text, pos); // puts the prefix and suffix back around the trimmed number
    return keepRefusedText(this, text);
}

template <class Base>
typename RefusedTextKeeper<Base>::Value RefusedTextKeeper<Base>::valueFromText(const QString& text) const
{
    const std::optional<double> number = numberInRange(this, text);
    return number ? static_cast<Value>(*number) : this->value();
}

template <class Base>
QString RefusedTextKeeper<Base>::textFromValue(Value value) const
{
    ++textChanges;
    return Base::textFromValue(value);
}

template <class Base>
void RefusedTextKeeper<Base>::fixup(QString&) const
{
}

template <class Base>
void RefusedTextKeeper<Base>::stepBy(int steps)
{
    if (refusesText()) {
        showAllowedRange();
        return;
    }
    Base::stepBy(steps);
}

template <class Base>
void RefusedTextKeeper<Base>::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    // The base would put the previous value back; the pilot sees the range instead and nothing is committed.
    if (isCommitKey(event) && refusesText()) {
        showAllowedRange();
        event->accept();
        return;
    }
    Base::keyPressEvent(event);
    if (!isCommitKey(event)) {
        keyTyped();
        return;
    }
    if (!ready)
        return;
    committed();
    ready = false;
    lockTimer.start(kCommitLockMs, this);
    this->clearFocus();
}

template <class Base>
void RefusedTextKeeper<Base>::timerEvent(QTimerEvent* event)
{
    // Other timers (the base's step repeat) are swallowed on purpose.
    if (event->timerId() == lockTimer.timerId()) {
        ready = true;
        lockTimer.stop();
    }
}

template <class Base>
void RefusedTextKeeper<Base>::focusOutEvent(QFocusEvent* event)
{
    if (keepRefused(this, this->lineEdit(), [&] { Base::focusOutEvent(event); }))
        showAllowedRange();
}

template <class Base>
void RefusedTextKeeper<Base>::hideEvent(QHideEvent* event)
{
    if (refusesText())
        QWidget::hideEvent(event);
    else
        Base::hideEvent(event);
}

template <class Base>
void RefusedTextKeeper<Base>::showEvent(QShowEvent* event)
{
    if (refusesText())
        QWidget::showEvent(event);
    else
        Base::showEvent(event);
}

template <class Base>
void RefusedTextKeeper<Base>::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && refusesText())
        QWidget::changeEvent(event);
    else
        Base::changeEvent(event);
}

template class RefusedTextKeeper<QSpinBox>;
template class RefusedTextKeeper<QDoubleSpinBox>;

bool refusesText(const QWidget* widget)
{
    if (const auto* box = qobject_cast<const ZudSpinBox*>(widget))
        return box->refusesText();
    if (const auto* dbox = qobject_cast<const ZudDoubleSpinBox*>(widget))
        return dbox->refusesText();
    return false;
}

void showAllowedRange(QWidget* widget)
{
    if (auto* box = qobject_cast<ZudSpinBox*>(widget))
        box->showAllowedRange();
    else if (auto* dbox = qobject_cast<ZudDoubleSpinBox*>(widget))
        dbox->showAllowedRange();
}

ZudSpinBox::ZudSpinBox(QWidget* parent)
    : RefusedTextKeeper<QSpinBox>(parent)
{
}

ZudSpinBox::~ZudSpinBox() = default;

void ZudSpinBox::committed()
{
    emit edited();
}

void ZudSpinBox::keyTyped()
{
    emit manualModify();
}

void ZudSpinBox::wheelEvent(QWheelEvent* event)
{
    QSpinBox::wheelEvent(event);
    emit manualModify();
}

ZudDoubleSpinBox::ZudDoubleSpinBox(QWidget* parent)
    : RefusedTextKeeper<QDoubleSpinBox>(parent)
{
}

ZudDoubleSpinBox::~ZudDoubleSpinBox() = default;

void ZudDoubleSpinBox::committed()
{
    emit edited();
}
