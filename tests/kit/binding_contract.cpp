/*
 * Drives one bound page or dialog through its whole life on a parameter rig and checks each
 * binding row against the contract the header states. checkBindingContract builds a Checker over
 * the owner's PageBindings. It calls entering once, then showing for every row, then writing for
 * every row, then leaving, and returns early once the running test has failed. Each step drains
 * the rig's queued frames before it acts, so the frames taken afterwards belong to that step
 * alone; it then searches their records by name, command and value. checkLeaveStopsLiveRows checks
 * only the stop of push channel 0, for a page built from several bindings.
 */
#include "tests/kit/binding_contract.h"

#include "params/param_access.h"
#include "tests/kit/param_rig.h"
#include "ui/resources_table.h"
#include "widgets/page_bindings.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace testkit {

namespace {

using Row = PageBindings::Row;
using Kind = PageBindings::Kind;

// Command codes that mark a frame as a read or a write; hasRecord filters frames by them, while
// streams looks for the slot record in frames of any command.
constexpr std::uint16_t kRead = 0xA202;
constexpr std::uint16_t kWrite = 0xA204;

// True when some frame of the given command carries a record of that name and, when a value is
// given, of that value too; with no value, any value matches.
bool hasRecord(const std::vector<Frame>& frames, std::uint16_t command, const std::string& name,
               std::optional<long long> value = std::nullopt)
{
    for (const Frame& frame : frames) {
        if (frame.command != command)
            continue;
        for (const auto& [n, v] : frame.records) {
            if (n == name && (!value || v == *value))
                return true;
        }
    }
    return false;
}

// A row streams when any frame sets a record named fix_send_index[...] to its parameter index and
// a write sets the first slot's frequency to the bindings' frequency. The two may sit in different
// frames, and the index name only has to start with that prefix.
bool streams(const std::vector<Frame>& frames, std::uint16_t index, int frequency)
{
    bool slot = false;
    for (const Frame& frame : frames) {
        for (const auto& [name, value] : frame.records)
            slot = slot || (name.rfind("fix_send_index[", 0) == 0 && value == index);
    }
    return slot && hasRecord(frames, kWrite, "fix_send[0].send_frequency_0", frequency);
}

// A check box, or a group box with a check.
bool isChecked(const QWidget* w)
{
    // Tested first because a QGroupBox is not a QCheckBox; any other widget is cast to QCheckBox
    // without a check of its type.
    if (const auto* group = qobject_cast<const QGroupBox*>(w))
        return group->isChecked();
    return static_cast<const QCheckBox*>(w)->isChecked();
}

// The user's click on it.
void clickCheck(QWidget* w)
{
    // setChecked alone does not emit clicked, so clicked is emitted by hand with the new state, as
    // a user's click would emit it.
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setChecked(!group->isChecked());
        emit group->clicked(group->isChecked());
        return;
    }
    // A button's click toggles a check box and emits clicked.
    static_cast<QAbstractButton*>(w)->click();
}

// Holds the owner, its bindings and the rig for the four steps of the contract; it keeps
// references only, so the owner and rig must outlive it.
class Checker
{
public:
    Checker(const BoundOwner& owner, ParamRig& rig)
        : m_owner(owner)
        , m_bindings(*owner.bindings)
        , m_rig(rig)
    {
    }

    void entering();
    void showing(const Row& row);
    void writing(const Row& row);
    void leaving();
    const std::vector<Row>& rows() const { return m_bindings.rows(); }

private:
    // True if any row of that name is live, so a parameter bound by several rows counts as
    // streamed when one of them is live.
    bool isLive(const std::string& name) const
    {
        const auto& all = m_bindings.rows();
        return std::any_of(all.begin(), all.end(), [&](const Row& r) { return r.live && r.name == name; });
    }
    QString what(const Row& row, const char* promise) const
    {
        return QStringLiteral("%1 (%2): %3")
            .arg(QString::fromStdString(row.name), row.widget ? row.widget->objectName() : QStringLiteral("no widget"),
                 QLatin1String(promise));
    }
    // Stands in for the controller pushing a value: the rig stores it, then an owner that
    // refreshes by hand is told the parameter's index, as it would be when the value arrives.
    void push(const Row& row, long long value)
    {
        m_rig.store({{row.name, value}});
        if (m_owner.update)
            m_owner.update(m_bindings.paramOf(row).index());
    }
    // A value of the table's range at three tenths of it, on the row's shown steps and within a value box's range.
    long long sample(const Row& row, double fraction = 0.3) const;
    // The table's integer for the row's parameter, or 0 when it holds none.
    long long cached(const Row& row) const { return m_bindings.paramOf(row).integer().value_or(0); }
    // look(0) is the style a value box wears while it differs from the controller, and look(1) the
    // style after the echo, as writing checks.
    QString look(int kind) const { return qResources::instance()->text(97 + kind); }

    const BoundOwner& m_owner;
    PageBindings& m_bindings;
    ParamRig& m_rig;
};

// Narrows the table's range to the box's range in raw units (box bounds times scale), rounds the
// point at the given fraction to the shown step, and clamps it to whole raw values. Example: a
// table range of 0..1000 and a QDoubleSpinBox of 0.0..50.0 with scale 10 and one decimal give high
// 500, step max(1, 10·0.1) = 1 and value round(0.3·500) = 150, shown as 15.0.
long long Checker::sample(const Row& row, double fraction) const
{
    const params::Param& param = m_bindings.paramOf(row);
    double low = param.minimum();
    double high = param.maximum();
    if (const auto* box = qobject_cast<const QSpinBox*>(row.widget)) {
        low = std::max(low, box->minimum() * row.scale);
        high = std::min(high, box->maximum() * row.scale);
    } else if (const auto* dbox = qobject_cast<const QDoubleSpinBox*>(row.widget)) {
        low = std::max(low, dbox->minimum() * row.scale);
        high = std::min(high, dbox->maximum() * row.scale);
    }
    // One shown unit in raw values, never below 1 so the result stays an integer: scale 100 with
    // one decimal gives a step of 10.
    const double step = std::max(1.0, row.scale * std::pow(10.0, -row.decimals));
    const double value = std::round((low + fraction * (high - low)) / step) * step;
    // Rounding to the step can leave the range, so the value is clamped back to whole numbers
    // inside it.
    return static_cast<long long>(std::clamp(value, std::ceil(low), std::floor(high)));
}

// Drains the queue first so only what enter sends is judged. Every row's parameter must then
// exist, a live row must stream, and every other row must be read, or left unread when the owner
// does not read on entering.
void Checker::entering()
{
    m_rig.takeQueued();
    m_owner.enter();
    const std::vector<Frame> frames = m_rig.takeQueued();
    for (const Row& row : rows()) {
        const params::Param& param = m_bindings.paramOf(row);
        QVERIFY2(param.exists(), qPrintable(what(row, "the table knows it")));
        if (isLive(row.name))
            QVERIFY2(streams(frames, param.index(), m_bindings.frequency()),
                     qPrintable(what(row, "entering streams it") + describe(frames)));
        else if (m_owner.readsOnEnter)
            QVERIFY2(hasRecord(frames, kRead, row.name), qPrintable(what(row, "entering reads it") + describe(frames)));
        else
            QVERIFY2(!hasRecord(frames, kRead, row.name),
                     qPrintable(what(row, "entering leaves it unread") + describe(frames)));
    }
}

// Pushes a value for the row and checks that its widget shows it in the way the row's kind
// requires.
void Checker::showing(const Row& row)
{
    switch (m_bindings.kindOf(row)) {
    case Kind::ValueBox: {
        const long long value = sample(row);
        push(row, value);
        double shown = 0;
        if (const auto* box = qobject_cast<const QSpinBox*>(row.widget))
            shown = box->value();
        else
            shown = qobject_cast<const QDoubleSpinBox*>(row.widget)->value();
        // The box must show the raw value divided by scale, to within half its last decimal: raw
        // 150 with scale 10 and one decimal must show 15.0 within 0.05.
        QVERIFY2(std::fabs(shown - double(value) / row.scale) < 0.5 * std::pow(10.0, -row.decimals),
                 qPrintable(what(row, "a push shows it scaled")));
        break;
    }
    case Kind::Choice:
        // A choice row's radio must be checked when the parameter equals the row's own choice.
        push(row, static_cast<long long>(*row.choice));
        QVERIFY2(static_cast<QRadioButton*>(row.widget)->isChecked(), qPrintable(what(row, "a push checks it")));
        break;
    case Kind::Flag:
        push(row, 1);
        QVERIFY2(isChecked(row.widget), qPrintable(what(row, "a push checks it")));
        push(row, 0);
        QVERIFY2(!isChecked(row.widget), qPrintable(what(row, "a push clears it")));
        break;
    case Kind::Bit:
        // A word with only the row's bit set must check it; then every other bit of the low byte
        // set, with this one clear, must clear it.
        push(row, 1LL << row.bit);
        QVERIFY2(isChecked(row.widget), qPrintable(what(row, "its bit checks it")));
        push(row, ~(1LL << row.bit) & 0xFF);
        QVERIFY2(!isChecked(row.widget), qPrintable(what(row, "other bits leave it")));
        break;
    case Kind::List: {
        auto* box = static_cast<QComboBox*>(row.widget);
        // Picks an item other than the current one when there are at least two, so the push
        // visibly changes the box; the item's data is the raw value, or its index when it has no
        // data.
        const int item = box->currentIndex() == 0 && box->count() > 1 ? 1 : 0;
        const QVariant data = box->itemData(item);
        push(row, data.isValid() ? data.toLongLong() : item);
        QVERIFY2(box->currentIndex() == item, qPrintable(what(row, "a push picks its item")));
        break;
    }
    case Kind::ReadOnly: {
        const long long value = sample(row);
        push(row, value);
        if (row.show)
            break; // an own look: the owner's tests say what it shows
        // The default look is the raw value divided by scale, with the row's decimals and suffix:
        // raw 150, scale 10, one decimal and suffix " V" give "15.0 V".
        const double shown = double(value) / row.scale;
        const QString text = QString::number(shown, 'f', row.decimals) + row.suffix;
        if (const auto* label = qobject_cast<const QLabel*>(row.widget))
            QVERIFY2(label->text() == text, qPrintable(what(row, "a push shows it scaled") + " " + label->text()));
        else if (const auto* edit = qobject_cast<const QLineEdit*>(row.widget))
            QVERIFY2(edit->text() == text, qPrintable(what(row, "a push shows it scaled") + " " + edit->text()));
        else if (const auto* slider = qobject_cast<const QAbstractSlider*>(row.widget))
            QVERIFY2(slider->value() == std::lround(shown), qPrintable(what(row, "a push moves it")));
        break;
    }
    case Kind::None:
        break;
    }
}

// A value box gets a new value at six tenths of its range and then Enter; a choice, flag, bit or
// list row gets one click or key; other kinds write nothing. Each must write the expected raw
// value at once, and the tick must show the right state both before and after the rig answers.
void Checker::writing(const Row& row)
{
    const Kind kind = m_bindings.kindOf(row);
    if (kind == Kind::ValueBox) {
        const long long before = cached(row);
        const long long value = sample(row, 0.6);
        // The new value must differ from the one the table holds, or the write could not be told
        // from no change; a range too narrow for that fails the test.
        QVERIFY(value != before);
        if (auto* box = qobject_cast<QSpinBox*>(row.widget))
            box->setValue(static_cast<int>(std::lround(double(value) / row.scale)));
        else
            qobject_cast<QDoubleSpinBox*>(row.widget)->setValue(double(value) / row.scale);
        // Drained after setValue so that only frames sent by the Enter key count.
        m_rig.takeQueued();
        QTest::keyClick(row.widget, Qt::Key_Enter);
        const std::vector<Frame> frames = m_rig.takeQueued();
        QVERIFY2(hasRecord(frames, kWrite, row.name, value),
                 qPrintable(what(row, "Enter writes it encoded") + describe(frames)));
        m_owner.tick();
        // After the tick and before the rig answers, the box still differs from the table, so it
        // must wear look 0 and the hint must show.
        QVERIFY2(row.widget->styleSheet() == look(0), qPrintable(what(row, "the tick marks the difference")));
        if (QWidget* hint = m_bindings.hint())
            QVERIFY2(!hint->isHidden(), qPrintable(what(row, "the tick shows the hint")));
        // answerAll makes the rig echo the writes, after which the tick must clear the mark and
        // hide the hint.
        m_rig.answerAll();
        m_owner.tick();
        QVERIFY2(row.widget->styleSheet() == look(1), qPrintable(what(row, "the tick clears the mark after the echo")));
        if (QWidget* hint = m_bindings.hint())
            QVERIFY2(hint->isHidden(), qPrintable(what(row, "the tick hides the hint after the echo")));
        return;
    }
    if (kind != Kind::Choice && kind != Kind::Flag && kind != Kind::Bit && kind != Kind::List)
        return;

    long long expected = 0;
    std::function<bool()> shows;
    if (kind == Kind::Choice) {
        const params::Param& param = m_bindings.paramOf(row);
        expected = static_cast<long long>(*row.choice);
        // Pushes the end of the range that is not the radio's choice, so the radio starts
        // unchecked and its click has something to change.
        push(row, expected == param.minimum() ? static_cast<long long>(param.maximum())
                                              : static_cast<long long>(param.minimum()));
        shows = [&row] { return static_cast<QRadioButton*>(row.widget)->isChecked(); };
    } else if (kind == Kind::Flag) {
        // A flag writes the opposite of its shown state, 1 or 0.
        expected = isChecked(row.widget) ? 0 : 1;
        shows = [&row, expected] { return isChecked(row.widget) == (expected != 0); };
    } else if (kind == Kind::Bit) {
        // A bit row writes the cached word with only its own bit flipped: word 0x05 and bit 1 give
        // 0x07.
        expected = cached(row) ^ (1LL << row.bit);
        shows = [&row, expected] { return isChecked(row.widget) == (((expected >> row.bit) & 1) != 0); };
    } else {
        auto* box = static_cast<QComboBox*>(row.widget);
        // Targets the next item, or the previous one at the end of the list; the key pressed below
        // follows the same choice.
        const int item = box->currentIndex() + 1 < box->count() ? box->currentIndex() + 1 : box->currentIndex() - 1;
        const QVariant data = box->itemData(item);
        expected = data.isValid() ? data.toLongLong() : item;
        shows = [box, item] { return box->currentIndex() == item; };
    }
    m_rig.takeQueued();
    // A list moves by arrow key, in the same direction as the item chosen above; a radio is
    // clicked; a flag or bit goes through clickCheck.
    if (kind == Kind::List)
        QTest::keyClick(row.widget, static_cast<QComboBox*>(row.widget)->currentIndex() + 1 <
                                            static_cast<QComboBox*>(row.widget)->count()
                                        ? Qt::Key_Down
                                        : Qt::Key_Up);
    else if (kind == Kind::Choice)
        static_cast<QAbstractButton*>(row.widget)->click();
    else
        clickCheck(row.widget);
    // The write must go out at once, with the expected raw value, before any tick.
    const std::vector<Frame> frames = m_rig.takeQueued();
    QVERIFY2(hasRecord(frames, kWrite, row.name, expected),
             qPrintable(what(row, "a pick writes it at once") + describe(frames)));
    m_owner.tick();
    if (kind == Kind::List) {
        // A combo box holds the controller's choice until the echo, and the wheel never picks.
        auto* box = static_cast<QComboBox*>(row.widget);
        // The tick has put back the controller's choice; a wheel notch must neither change it nor
        // send anything.
        const int before = box->currentIndex();
        QVERIFY2(!shows(), qPrintable(what(row, "the box goes back to the controller's choice before the echo")));
        // One notch of the wheel turned downward, aimed at the box's top-left corner.
        QWheelEvent wheel(QPointF(2, 2), box->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box, &wheel);
        QVERIFY2(box->currentIndex() == before && m_rig.takeQueued().empty(),
                 qPrintable(what(row, "the wheel leaves it")));
    } else {
        QVERIFY2(shows(), qPrintable(what(row, "the tick shows the pick before the echo")));
    }
    // After the echo every kind must show the pick, and the table must hold the expected value.
    m_rig.answerAll();
    m_owner.tick();
    QVERIFY2(shows(), qPrintable(what(row, "the tick shows the echo")));
    QVERIFY2(cached(row) == expected, qPrintable(what(row, "the controller echoed the pick")));
}

// With no live row, leaving must send nothing at all; with one, it must write frequency 0 and size
// 0 for the first send slot.
void Checker::leaving()
{
    const auto& all = rows();
    const bool live = std::any_of(all.begin(), all.end(), [](const Row& r) { return r.live; });
    m_rig.takeQueued();
    m_owner.leave();
    const std::vector<Frame> frames = m_rig.takeQueued();
    if (!live) {
        QVERIFY2(frames.empty(),
                 qPrintable(QStringLiteral("leaving sends nothing without a stream") + describe(frames)));
        return;
    }
    QVERIFY2(hasRecord(frames, kWrite, "fix_send[0].send_frequency_0", 0) &&
                 hasRecord(frames, kWrite, "fix_send[0].send_size_0", 0),
             qPrintable(QStringLiteral("leaving stops the stream") + describe(frames)));
}

} // namespace

// Gathers live row names from all bindings, then enters and answers so the entering's reads and
// stream are echoed. It drains the queue, leaves, and judges only the leaving's frames; with no
// live rows nothing is checked.
void checkLeaveStopsLiveRows(const std::vector<PageBindings*>& bindings, const std::function<void()>& enter,
                             const std::function<void()>& leave, ParamRig& rig)
{
    std::vector<std::string> live;
    for (const PageBindings* b : bindings) {
        for (const Row& row : b->rows()) {
            if (row.live)
                live.push_back(row.name);
        }
    }
    enter();
    rig.answerAll();
    rig.takeQueued();
    leave();
    const std::vector<Frame> frames = rig.takeQueued();
    if (live.empty())
        return;
    // The stop: frequency and size 0, written after any start the leaving sent.
    std::optional<std::size_t> stop;
    std::optional<std::size_t> start;
    // Across frames carrying the size record, the last one that zeroes it is the stop and the last
    // that sets another value is a start. Frames with size 5 then 0 give start 0 and stop 1, which
    // passes; size 0 then 5 fails.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (const auto& [name, value] : frames[i].records) {
            if (name == "fix_send[0].send_size_0")
                (value == 0 ? stop : start) = i;
        }
    }
    // The message names the first live row, followed by an ellipsis when there are more.
    QVERIFY2(stop && hasRecord(frames, kWrite, "fix_send[0].send_frequency_0", 0) && (!start || *start < *stop),
             qPrintable(QStringLiteral("leaving stops the live rows (%1)")
                            .arg(QString::fromStdString(live.front()) + (live.size() > 1 ? ", ..." : "")) +
                        describe(frames)));
}

// All rows are shown before any is written, so each write starts from the value its showing left
// in the table. Each loop returns at the first failed check, leaving the later rows and the
// leaving step unchecked.
void checkBindingContract(const BoundOwner& owner, ParamRig& rig)
{
    Checker checker(owner, rig);
    checker.entering();
    for (const Row& row : checker.rows()) {
        if (QTest::currentTestFailed())
            return;
        checker.showing(row);
    }
    for (const Row& row : checker.rows()) {
        if (QTest::currentTestFailed())
            return;
        checker.writing(row);
    }
    if (!QTest::currentTestFailed())
        checker.leaving();
}

} // namespace testkit
