#include "widgets/page_bindings.h"

#include "link/console_log.h"
#include "params/param_access.h"
#include "widgets/value_look.h"
#include "widgets/wheel_blocker.h"
#include "widgets/zud_spin_box.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaObject>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

// The number a combo box item stands for: its number data, else its position.
double itemNumber(const QComboBox* box, int item)
{
    bool ok = false;
    const double data = box->itemData(item).toDouble(&ok);
    return ok ? data : item;
}

// A check box, or a group box with a check: the widget of a flag or bit row.
bool isCheckable(const QWidget* w)
{
    if (qobject_cast<const QCheckBox*>(w) != nullptr)
        return true;
    const auto* group = qobject_cast<const QGroupBox*>(w);
    return group != nullptr && group->isCheckable();
}

bool isChecked(const QWidget* w)
{
    if (const auto* group = qobject_cast<const QGroupBox*>(w))
        return group->isChecked();
    return static_cast<const QCheckBox*>(w)->isChecked();
}

void setChecked(QWidget* w, bool on)
{
    if (auto* box = qobject_cast<QCheckBox*>(w))
        box->setChecked(on);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setChecked(on);
}

} // namespace

PageBindings::PageBindings(QObject* owner, int frequency)
    : QObject(owner)
    , m_frequency(frequency)
    , m_opening(params::linkOpening())
{
}

PageBindings::~PageBindings() = default;

PageBindings::Kind PageBindings::kindOf(const Row& row) const
{
    QWidget* w = row.widget;
    if (w == nullptr)
        return Kind::None;
    if (qobject_cast<ZudSpinBox*>(w) || qobject_cast<ZudDoubleSpinBox*>(w))
        return Kind::ValueBox;
    if (qobject_cast<QRadioButton*>(w))
        return Kind::Choice;
    if (isCheckable(w))
        return row.bit >= 0 ? Kind::Bit : Kind::Flag;
    if (qobject_cast<QComboBox*>(w))
        return Kind::List;
    return Kind::ReadOnly;
}

const params::Param& PageBindings::paramOf(const Row& row) const
{
    return m_params[static_cast<std::size_t>(&row - m_rows.data())];
}

void PageBindings::add(Row row)
{
    const int at = static_cast<int>(m_rows.size());
    params::Param param(row.name);
    if (param.exists()) {
        m_rowsOfIndex[param.index()].push_back(at);
        m_indexSieve |= sieveBit(param.index());
    }
    const Kind kind = kindOf(row);
    Target target;
    if (kind == Kind::ValueBox) {
        target.box = qobject_cast<ZudSpinBox*>(row.widget);
        target.decimalBox = qobject_cast<ZudDoubleSpinBox*>(row.widget);
        target.tolerance = 0.5 * std::pow(10.0, -row.decimals);
    } else if (kind == Kind::ReadOnly) {
        target.label = qobject_cast<QLabel*>(row.widget);
        target.line = qobject_cast<QLineEdit*>(row.widget);
        target.slider = qobject_cast<QAbstractSlider*>(row.widget);
    }
    m_kinds.push_back(kind);
    m_targets.push_back(std::move(target));
    m_rows.push_back(std::move(row));
    m_params.push_back(std::move(param));
    m_marks.push_back(-1);
    connectRow(at);
    applyRange(at);
    if (kind == Kind::ValueBox)
        m_targets.back().edit.shown = shownNumber(at);
}

void PageBindings::applyRange(int row)
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    const params::Param& param = m_params[static_cast<std::size_t>(row)];
    if (m_kinds[static_cast<std::size_t>(row)] != Kind::ValueBox || (!r.range && !param.exists()))
        return;
    // Without a range of the row, the table's: no number the box takes can be refused for its range.
    const auto [low, high] = r.range.value_or(std::pair(param.minimum() / r.scale, param.maximum() / r.scale));
    const Target& target = m_targets[static_cast<std::size_t>(row)];
    const QScopedValueRollback showing(m_showing, true);
    if (ZudSpinBox* box = target.box) {
        constexpr double kLowest = std::numeric_limits<int>::min();
        constexpr double kHighest = std::numeric_limits<int>::max();
        box->setRange(static_cast<int>(std::clamp(std::ceil(low), kLowest, kHighest)),
                      static_cast<int>(std::clamp(std::floor(high), kLowest, kHighest)));
    } else if (ZudDoubleSpinBox* dbox = target.decimalBox) {
        // The decimals first: the range is rounded to them.
        dbox->setDecimals(r.decimals);
        dbox->setRange(low, high);
    }
}

void PageBindings::addBatch(const std::vector<QWidget*>& boxes)
{
    m_batches.push_back(boxes);
}

int PageBindings::rowOf(const QWidget* widget) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].widget == widget)
            return static_cast<int>(i);
    }
    return -1;
}

void PageBindings::connectRow(int row)
{
    QWidget* w = m_rows[static_cast<std::size_t>(row)].widget;
    switch (m_kinds[static_cast<std::size_t>(row)]) {
    case Kind::ValueBox: {
        const auto edited = [this, row] { onTyped(row); };
        if (auto* edit = w->findChild<QLineEdit*>())
            connect(edit, &QLineEdit::textEdited, this, edited);
        if (auto* box = qobject_cast<ZudSpinBox*>(w))
            connect(box, &QSpinBox::valueChanged, this, edited);
        else if (auto* dbox = qobject_cast<ZudDoubleSpinBox*>(w))
            connect(dbox, &QDoubleSpinBox::valueChanged, this, edited);
        if (m_rows[static_cast<std::size_t>(row)].ownEnter)
            break;
        if (auto* box = qobject_cast<ZudSpinBox*>(w))
            connect(box, &ZudSpinBox::edited, this, [this, row] { actOn(row, [this, row] { commitBox(row); }); });
        else if (auto* dbox = qobject_cast<ZudDoubleSpinBox*>(w))
            connect(dbox, &ZudDoubleSpinBox::edited, this,
                    [this, row] { actOn(row, [this, row] { commitBox(row); }); });
        break;
    }
    case Kind::Choice:
        connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this, [this, row](bool checked) {
            actOn(row, [this, row, checked] {
                if (checked)
                    pick(row, m_rows[static_cast<std::size_t>(row)].choice.value_or(0));
            });
        });
        break;
    case Kind::Flag:
    case Kind::Bit: {
        const bool flag = m_kinds[static_cast<std::size_t>(row)] == Kind::Flag;
        const auto clicked = [this, row, flag](bool checked) {
            actOn(row, [this, row, flag, checked] {
                if (flag)
                    pick(row, checked ? 1 : 0);
                else
                    flipBit(row, checked);
            });
        };
        if (auto* box = qobject_cast<QCheckBox*>(w))
            connect(box, &QCheckBox::clicked, this, clicked);
        else
            connect(static_cast<QGroupBox*>(w), &QGroupBox::clicked, this, clicked);
        break;
    }
    case Kind::List: {
        auto* box = static_cast<QComboBox*>(w);
        ignoreWheel(box);
        // A list shows the controller's choice at all times: the agreeing look, whose light field a combo box needs (the
        // style draws it as a button, the palette's dark text on the dark panel). A box with a look of its own keeps it.
        if (box->styleSheet().isEmpty())
            setValueStyleSheet(box, 1);
        connect(box, &QComboBox::activated, this, [this, row, box](int item) {
            // The box goes back to the controller's choice at once and shows the new one only with its echo.
            const double picked = itemNumber(box, item);
            show(row);
            actOn(row, [this, row, picked] { pick(row, picked); });
        });
        break;
    }
    case Kind::ReadOnly:
    case Kind::None:
        break;
    }
}

void PageBindings::addGroup(const std::vector<std::string>& names)
{
    std::vector<params::Param> members;
    for (const std::string& name : names)
        members.emplace_back(name);
    m_groups.push_back(std::move(members));
}

std::optional<double> PageBindings::shownValue(const params::Param& param)
{
    const auto it = m_rowsOfIndex.find(param.index());
    if (it == m_rowsOfIndex.end())
        return std::nullopt;
    for (int row : it->second) {
        const Row& r = m_rows[static_cast<std::size_t>(row)];
        switch (m_kinds[static_cast<std::size_t>(row)]) {
        case Kind::ValueBox:
            settle(row);
            // A number outside the range is none the user meant.
            if (boxRefusesText(row)) {
                showAllowedRange(r.widget);
                return std::nullopt;
            }
            return numberToWrite(row);
        case Kind::Choice:
            if (static_cast<QRadioButton*>(r.widget)->isChecked())
                return r.choice;
            break;
        case Kind::Flag:
            return isChecked(r.widget) ? 1 : 0;
        default:
            break;
        }
    }
    return std::nullopt;
}

void PageBindings::actOn(int row, const std::function<void()>& write)
{
    const params::Param& acted = m_params[static_cast<std::size_t>(row)];
    const auto same = [&acted](const params::Param& p) { return p.exists() && p.index() == acted.index(); };
    const auto group = std::find_if(m_groups.begin(), m_groups.end(), [&same](const std::vector<params::Param>& g) {
        return std::any_of(g.begin(), g.end(), same);
    });
    if (group == m_groups.end()) {
        write();
        return;
    }
    // One write per member in the group's order, the acted one as its row writes it. A member goes along only with
    // a value from the controller since the link came up: before that its widget shows a placeholder.
    const auto at = std::find_if(group->begin(), group->end(), same);
    const auto writeShown = [this](const params::Param& member) {
        if (!member.hasFreshValue())
            return;
        if (const std::optional<double> shown = shownValue(member))
            member.write(*shown);
    };
    std::for_each(group->begin(), at, writeShown);
    write();
    std::for_each(at + 1, group->end(), writeShown);

    std::vector<params::Param> missing;
    std::string names;
    for (auto it = group->begin(); it != group->end(); ++it) {
        if (it == at || it->hasFreshValue())
            continue;
        missing.push_back(*it);
        names += (names.empty() ? "" : ", ") + it->name();
    }
    if (missing.empty())
        return;
    debugPrint(3, "Cmd Mgr", "Not written beside the choice: no value from the controller yet for %s; reading it",
               names.c_str());
    params::read(missing);
}

std::vector<params::Param> PageBindings::paramsOfRows(bool live) const
{
    std::set<std::uint16_t> streamed;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].live && m_params[i].exists())
            streamed.insert(m_params[i].index());
    }
    // In row order, each parameter once; a parameter with a live row is streamed, not read.
    std::vector<params::Param> out;
    std::set<std::uint16_t> taken;
    for (const params::Param& param : m_params) {
        if (!param.exists() || streamed.count(param.index()) != (live ? 1u : 0u))
            continue;
        if (taken.insert(param.index()).second)
            out.push_back(param);
    }
    return out;
}

void PageBindings::enter()
{
    params::read(paramsOfRows(false));
    startStream();
}

void PageBindings::startStream()
{
    const std::vector<params::Param> live = paramsOfRows(true);
    if (!live.empty())
        params::setFixSend(live, true, m_frequency, kPushChannel);
}

void PageBindings::stopStream()
{
    const std::vector<params::Param> live = paramsOfRows(true);
    if (!live.empty())
        params::setFixSend(live, false, m_frequency, kPushChannel);
}

void PageBindings::leave()
{
    stopStream();
    onPageLeft();
}

void PageBindings::endEdits()
{
    onResetOrPreset();
}

void PageBindings::tick()
{
    if (m_linkDownNoted && params::linkIsUp()) {
        m_linkDownNoted = false;
        if (m_awaited.empty())
            restoreHintText();
    }
    const bool anyDiffers = markBoxes();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_kinds[i] != Kind::ValueBox)
            show(static_cast<int>(i));
    }
    endWaitWhenArrived();
    noticeReadGivenUp();
    showHint(anyDiffers);
}

void PageBindings::onUpdateUI(int index)
{
    endWaitWhenArrived();
    // Every page hears every arriving value; most of them bind none of a page's rows.
    if ((m_indexSieve & sieveBit(static_cast<std::uint16_t>(index))) == 0)
        return;
    const auto it = m_rowsOfIndex.find(static_cast<std::uint16_t>(index));
    if (it == m_rowsOfIndex.end())
        return;
    for (int row : it->second)
        show(row);
}

std::optional<double> PageBindings::writeBase(const params::Param& param)
{
    if (const auto it = m_written.find(param.index()); it != m_written.end()) {
        const std::optional<double> received = param.value();
        const bool echoed = received && *received == it->second.value;
        const bool onItsWay = param.writePending() || it->second.age.elapsed() < kEchoGraceMs;
        if (!echoed && onItsWay)
            return it->second.value;
        m_written.erase(it);
    }
    return param.value();
}

double PageBindings::shownNumber(int row) const
{
    const Target& target = m_targets[static_cast<std::size_t>(row)];
    if (target.box != nullptr)
        return target.box->value();
    if (target.decimalBox != nullptr)
        return target.decimalBox->value();
    return 0;
}

bool PageBindings::boxRefusesText(int row) const
{
    const Target& target = m_targets[static_cast<std::size_t>(row)];
    if (target.box != nullptr)
        return target.box->refusesText();
    if (target.decimalBox != nullptr)
        return target.decimalBox->refusesText();
    return false;
}

const QString& PageBindings::readOnlyText(int row, double value)
{
    // Made again only when the value changed: the same value makes the same text (a zero's sign shows too).
    Target& target = m_targets[static_cast<std::size_t>(row)];
    if (target.textOf != value || std::signbit(*target.textOf) != std::signbit(value)) {
        const Row& r = m_rows[static_cast<std::size_t>(row)];
        // In the widget's locale, as the value boxes beside it read numbers ("12,5 V" beside a box that takes "11,8"),
        // and without group separators, as their tips show none.
        QLocale locale = r.widget->locale();
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        target.text = locale.toString(value / r.scale, 'f', r.decimals) + r.suffix;
        target.textOf = value;
    }
    return target.text;
}

void PageBindings::show(int row)
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    const params::Param& param = m_params[static_cast<std::size_t>(row)];
    const Kind kind = m_kinds[static_cast<std::size_t>(row)];
    if (kind == Kind::None)
        return;
    // Picked rows show what the user picked until the controller echoes it; a list shows only the controller's.
    const bool picked = kind == Kind::Choice || kind == Kind::Flag || kind == Kind::Bit;
    const std::optional<double> value = picked ? writeBase(param) : param.value();
    if (!value)
        return;
    switch (kind) {
    case Kind::ValueBox:
        onValueArrived(row, *value);
        break;
    case Kind::Choice:
        if (r.choice && *r.choice == *value)
            static_cast<QRadioButton*>(r.widget)->setChecked(true);
        break;
    case Kind::Flag:
        setChecked(r.widget, *value != 0);
        break;
    case Kind::Bit:
        setChecked(r.widget, (static_cast<std::uint64_t>(*value) >> r.bit) & 1u);
        break;
    case Kind::List: {
        auto* box = static_cast<QComboBox*>(r.widget);
        for (int item = 0; item < box->count(); ++item) {
            if (itemNumber(box, item) == *value) {
                box->setCurrentIndex(item);
                break;
            }
        }
        break;
    }
    case Kind::ReadOnly:
        if (r.show) {
            r.show(r.widget, *value);
        } else {
            const Target& target = m_targets[static_cast<std::size_t>(row)];
            if (target.label != nullptr)
                target.label->setText(readOnlyText(row, *value));
            else if (target.line != nullptr)
                target.line->setText(readOnlyText(row, *value));
            else if (target.slider != nullptr)
                target.slider->setValue(static_cast<int>(std::lround(*value / r.scale)));
        }
        break;
    case Kind::None:
        break;
    }
}

double PageBindings::numberToWrite(int row) const
{
    // The box shows the controller's value rounded to its decimals: unchanged, it sends that value as it is (one the
    // table's range allows).
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    const params::Param& param = m_params[static_cast<std::size_t>(row)];
    const std::optional<double> value = param.value();
    const double shown = shownNumber(row);
    if (value && std::fabs(*value / r.scale - shown) < m_targets[static_cast<std::size_t>(row)].tolerance &&
        param.encodable(*value))
        return *value;
    return shown * r.scale;
}

std::optional<double> PageBindings::numberToWrite(const QWidget* box) const
{
    const int row = rowOf(box);
    if (row < 0 || m_kinds[static_cast<std::size_t>(row)] != Kind::ValueBox || boxRefusesText(row))
        return std::nullopt;
    return numberToWrite(row);
}

std::vector<int> PageBindings::rowsOf(const std::vector<QWidget*>& boxes) const
{
    std::vector<int> rows;
    for (QWidget* box : boxes) {
        if (const int row = rowOf(box); row >= 0)
            rows.push_back(row);
    }
    return rows;
}

bool PageBindings::refuseWhileLinkDown(const std::vector<int>& rows)
{
    if (params::linkIsUp())
        return false;
    std::string names;
    for (int row : rows) {
        names += (names.empty() ? "" : ", ") + m_params[static_cast<std::size_t>(row)].name();
        onRefusedWhileLinkDown(row);
    }
    debugPrint(3, "Cmd Mgr", "Not written, the link is down: %s", names.c_str());
    m_linkDownNoted = true;
    setHintText(tr("Not written: the controller is not connected."));
    if (m_hint != nullptr)
        m_hint->show();
    return true;
}

void PageBindings::commitBox(int row)
{
    QWidget* box = m_rows[static_cast<std::size_t>(row)].widget;
    const auto batch = std::find_if(m_batches.begin(), m_batches.end(), [box](const std::vector<QWidget*>& b) {
        return std::find(b.begin(), b.end(), box) != b.end();
    });
    const std::vector<int> rows = batch != m_batches.end() ? rowsOf(*batch) : std::vector<int>{row};
    // The owner's check judges what the write would send.
    for (int r : rows)
        settle(r);
    if (refuseWhileLinkDown(rows))
        return;
    if (m_commitCheck && !m_commitCheck(box))
        return;
    if (batch != m_batches.end()) {
        writeBatch(*batch, [this, row] { commitBox(row); });
        return;
    }
    if (m_params[static_cast<std::size_t>(row)].write(numberToWrite(row)))
        onEnterWritten(row);
}

bool PageBindings::writeBatch(const std::vector<QWidget*>& boxes, std::function<void()> again)
{
    const std::vector<int> rows = rowsOf(boxes);
    // A number whose edit ended (another link opening, a disabled box) is not sent: the box shows the controller's.
    for (int row : rows)
        settle(row);
    // value() of a box holding a number outside its range is a number the pilot did not mean.
    bool refused = false;
    for (int row : rows) {
        if (boxRefusesText(row)) {
            showAllowedRange(m_rows[static_cast<std::size_t>(row)].widget);
            refused = true;
        }
    }
    if (refused)
        return false;
    if (refuseWhileLinkDown(rows))
        return false;
    std::vector<std::pair<params::Param, double>> values;
    std::vector<params::Param> missing;
    std::string missingNames;
    for (QWidget* box : boxes) {
        const int row = rowOf(box);
        if (row < 0)
            continue;
        const params::Param& param = m_params[static_cast<std::size_t>(row)];
        if (!param.hasFreshValue()) {
            missing.push_back(param);
            missingNames += (missingNames.empty() ? "" : ", ") + param.name();
        }
        values.emplace_back(param, numberToWrite(row));
    }
    if (!missing.empty()) {
        debugPrint(3, "Cmd Mgr", "Batch not written: no value from the controller yet for %s; reading it",
                   missingNames.c_str());
        // What the pilot typed stays until it is written: the values read now must not replace it.
        for (int row : rows)
            onEnterRefused(row);
        m_retry.reset();
        if (again)
            m_retry = Retry{rows, std::move(again)};
        params::read(missing);
        awaitValues(missing, tr("The controller's values could not be read. Press Enter to try again."));
        return false;
    }
    if (!params::write(values))
        return false;
    for (int row : rows)
        onEnterWritten(row);
    return true;
}

bool PageBindings::writeBuiltOn(const std::vector<std::pair<params::Param, double>>& values)
{
    if (!params::write(values))
        return false;
    for (const auto& [param, value] : values) {
        if (const std::optional<double> sent = param.encodable(value))
            noteWritten(param, *sent);
    }
    return true;
}

void PageBindings::noteWritten(const params::Param& param, double value)
{
    // Only a write that waits for its reply is on its way; one the cache refused will never be echoed.
    if (!param.writePending())
        return;
    Written& written = m_written[param.index()];
    written.value = value;
    written.age.start();
}

void PageBindings::pick(int row, double value)
{
    const params::Param& param = m_params[static_cast<std::size_t>(row)];
    if (!param.write(value))
        return;
    if (const std::optional<double> sent = param.encodable(value))
        noteWritten(param, *sent);
}

void PageBindings::flipBit(int row, bool on)
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    const params::Param& param = m_params[static_cast<std::size_t>(row)];
    // Without the controller's word there is nothing to change a bit of: writing would set every other bit blindly.
    // The box goes back and the word is asked for, so the next click has one.
    // A word of an earlier link session may be another controller's.
    const std::optional<double> base = writeBase(param);
    if (!base || (!param.hasFreshValue() && !param.writePending())) {
        setChecked(r.widget, !on);
        debugPrint(3, "Cmd Mgr", "%s: no value from the controller yet, bit not written; reading it",
                   param.name().c_str());
        param.read();
        awaitValues({param}, tr("The controller's value could not be read. Click again to try again."));
        return;
    }
    const std::uint64_t bit = std::uint64_t(1) << r.bit;
    const auto word = static_cast<std::uint64_t>(*base);
    const double next = static_cast<double>(on ? (word | bit) : (word & ~bit));
    if (param.write(next))
        noteWritten(param, next);
}

void PageBindings::awaitValues(const std::vector<params::Param>& missing, const QString& retry)
{
    m_retryText = retry;
    m_readGivenUp = false;
    m_readGoneFor.invalidate();
    for (const params::Param& param : missing) {
        const auto same = [&param](const params::Param& p) { return p.index() == param.index(); };
        if (std::none_of(m_awaited.begin(), m_awaited.end(), same))
            m_awaited.push_back(param);
    }
    // Not "Press Enter to Write": another Enter would be refused the same way until the values are in.
    setHintText(tr("Reading the controller's values..."));
    if (m_hint != nullptr)
        m_hint->show();
}

void PageBindings::endWaitWhenArrived()
{
    if (m_awaited.empty())
        return;
    // The values of another link opening end the wait otherwise: nothing waits for them.
    noticeLinkOpening();
    if (m_awaited.empty())
        return;
    if (!std::all_of(m_awaited.begin(), m_awaited.end(), [](const params::Param& p) { return p.hasFreshValue(); }))
        return;
    endWait();
    // The boxes show the arrived values now; the next tick shows the hint again if one still differs.
    if (m_hint != nullptr)
        m_hint->hide();
    // Not from within the arrival: the other values of its frame are shown first, and the write may ask the pilot.
    if (m_retry)
        QMetaObject::invokeMethod(this, &PageBindings::runWaitingWrite, Qt::QueuedConnection);
}

void PageBindings::endWait()
{
    m_awaited.clear();
    m_readGivenUp = false;
    m_readGoneFor.invalidate();
    if (!m_linkDownNoted)
        restoreHintText();
}

void PageBindings::setHintText(const QString& text)
{
    auto* label = qobject_cast<QLabel*>(m_hint);
    if (label == nullptr)
        return;
    if (!m_hintTextSaved) {
        m_hintText = label->text();
        m_hintTextSaved = true;
    }
    label->setText(text);
}

void PageBindings::restoreHintText()
{
    if (!m_hintTextSaved)
        return;
    m_hintTextSaved = false;
    if (auto* label = qobject_cast<QLabel*>(m_hint))
        label->setText(m_hintText);
}

void PageBindings::noticeReadGivenUp()
{
    if (m_awaited.empty() || m_readGivenUp)
        return;
    const bool onItsWay = std::any_of(m_awaited.begin(), m_awaited.end(),
                                      [](const params::Param& p) { return !p.hasFreshValue() && p.readPending(); });
    if (onItsWay) {
        m_readGoneFor.invalidate();
        return;
    }
    // A reply leaves the list a moment before its values are stored.
    if (!m_readGoneFor.isValid()) {
        m_readGoneFor.start();
        return;
    }
    if (m_readGoneFor.elapsed() < kEchoGraceMs)
        return;
    onReadGivenUp();
}
