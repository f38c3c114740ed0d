// The edit of a value box and the write waiting for values: the events of the table in page_bindings.h, and the mark
// that shows where a box stands.
#include "widgets/page_bindings.h"

#include "params/param_access.h"
#include "widgets/value_look.h"
#include "widgets/zud_spin_box.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {

bool holdsRow(const std::vector<int>& rows, int row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

} // namespace

void PageBindings::onTyped(int row)
{
    // Every change but the bindings' own is the pilot's: typing (even the number shown), a step, the wheel.
    if (m_showing)
        return;
    noticeLinkOpening();
    BoxEdit& edit = m_targets[static_cast<std::size_t>(row)].edit;
    edit.holds = BoxEdit::Holds::Typed;
    edit.opening = params::linkOpening();
    // The write waiting would send a number the pilot is changing.
    if (m_retry && holdsRow(m_retry->rows, row))
        m_retry.reset();
}

void PageBindings::onEnterWritten(int row)
{
    holdsOwnNumber(row);
}

void PageBindings::onEnterRefused(int row)
{
    // A box refusing its text holds a number the pilot never meant.
    BoxEdit& edit = m_targets[static_cast<std::size_t>(row)].edit;
    if (edit.holds == BoxEdit::Holds::Typed && edit.opening == params::linkOpening() && !boxRefusesText(row))
        edit.holds = BoxEdit::Holds::Kept;
}

void PageBindings::onRefusedWhileLinkDown(int row)
{
    onEnterRefused(row);
    // The page's tick, which marks the boxes, waits for the link: the mark is set here.
    if (m_targets[static_cast<std::size_t>(row)].edit.holds == BoxEdit::Holds::Kept) {
        m_marks[static_cast<std::size_t>(row)] = 0;
        setValueStyleSheet(m_rows[static_cast<std::size_t>(row)].widget, 0);
    }
}

void PageBindings::onValueArrived(int row, double value)
{
    settle(row);
    // A number the pilot is making stays: a late answer would replace it under the cursor, and Enter write it.
    if (!holdsOverArrivals(row))
        showValueBox(row, value);
}

void PageBindings::onResetOrPreset()
{
    endAllEdits();
}

void PageBindings::onFocusLeft(int row)
{
    // Typed back to the number shown and left: the pilot made no number of his own, and the box follows the
    // controller.
    const Target& target = m_targets[static_cast<std::size_t>(row)];
    if (target.edit.holds == BoxEdit::Holds::Typed && !boxRefusesText(row) &&
        std::fabs(shownNumber(row) - target.edit.shown) < target.tolerance)
        endEdit(row);
}

void PageBindings::onPageLeft()
{
    // Coming back, the pilot finds the controller's values, not a number left behind that the next Enter of the boxes
    // written together would send.
    endAllEdits();
}

void PageBindings::onLinkOpened()
{
    // Another controller may answer now: nothing typed for the last one is written to it, and the boxes show its
    // values.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const BoxEdit& edit = m_targets[i].edit;
        if (m_kinds[i] == Kind::ValueBox && edit.holds != BoxEdit::Holds::Shown && edit.opening != m_opening)
            endEdit(static_cast<int>(i));
    }
    m_retry.reset();
    endWait();
}

void PageBindings::onBoxDisabled(int row)
{
    // A disabled box shows only the controller's value, and what a write sends is what the box shows.
    if (m_targets[static_cast<std::size_t>(row)].edit.holds != BoxEdit::Holds::Shown)
        endEdit(row);
}

void PageBindings::onReadGivenUp()
{
    // Nothing reads again by itself, and the refused write no longer follows: the hint says how to try again.
    m_readGivenUp = true;
    m_retry.reset();
    setHintText(m_retryText);
}

void PageBindings::noticeLinkOpening()
{
    const std::uint64_t opening = params::linkOpening();
    if (opening == m_opening)
        return;
    m_opening = opening;
    onLinkOpened();
}

void PageBindings::settle(int row)
{
    noticeLinkOpening();
    if (!m_rows[static_cast<std::size_t>(row)].widget->isEnabled())
        onBoxDisabled(row);
    else if (!hasFocus(row))
        onFocusLeft(row);
}

void PageBindings::endEdit(int row)
{
    Target& target = m_targets[static_cast<std::size_t>(row)];
    target.edit.holds = BoxEdit::Holds::Shown;
    if (const std::optional<double> value = m_params[static_cast<std::size_t>(row)].value())
        showValueBox(row, *value);
    else
        target.edit.shown = shownNumber(row);
    // Marked at once, not at the next tick: the box agrees again.
    markDiffers(row);
    if (m_retry && holdsRow(m_retry->rows, row))
        m_retry.reset();
}

void PageBindings::endAllEdits()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_kinds[i] == Kind::ValueBox && m_targets[i].edit.holds != BoxEdit::Holds::Shown)
            endEdit(static_cast<int>(i));
    }
    m_retry.reset();
    // No number is left that the link being down kept from the controller.
    m_linkDownNoted = false;
    endWait();
    // At once: the tick waits for the link, and a hint with nothing to write would stay.
    showHint(markBoxes());
}

bool PageBindings::holdsOverArrivals(int row) const
{
    const Target& target = m_targets[static_cast<std::size_t>(row)];
    const BoxEdit& edit = target.edit;
    if (edit.holds == BoxEdit::Holds::Kept)
        return true;
    // The text under the cursor is what the pilot's Enter sends; a text outside the range is the pilot's, whatever
    // number the box holds under it.
    if (edit.holds == BoxEdit::Holds::Typed && (hasFocus(row) || boxRefusesText(row)))
        return true;
    // Typed back to the number shown, no edit; a number the page put in by itself is none the bindings showed.
    return std::fabs(shownNumber(row) - edit.shown) >= target.tolerance;
}

void PageBindings::holdsOwnNumber(int row)
{
    BoxEdit& edit = m_targets[static_cast<std::size_t>(row)].edit;
    edit.holds = BoxEdit::Holds::Shown;
    edit.shown = shownNumber(row);
}

bool PageBindings::hasFocus(int row) const
{
    // The box its window gives the keys to, whether the window is active or not: the pilot may look at another
    // window and come back to press Enter.
    const QWidget* box = m_rows[static_cast<std::size_t>(row)].widget;
    const QWidget* focused = box->window()->focusWidget();
    return focused != nullptr && (focused == box || box->isAncestorOf(focused));
}

void PageBindings::runWaitingWrite()
{
    noticeLinkOpening();
    if (!m_retry)
        return;
    const Retry retry = std::move(*m_retry);
    m_retry.reset();
    if (!params::linkIsUp())
        return;
    for (int row : retry.rows)
        show(row);
    retry.again();
}

void PageBindings::showValueBox(int row, double value)
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    Target& target = m_targets[static_cast<std::size_t>(row)];
    {
        const QScopedValueRollback showing(m_showing, true);
        if (target.box != nullptr)
            target.box->setValue(static_cast<int>(std::lround(value / r.scale)));
        else if (target.decimalBox != nullptr)
            target.decimalBox->setValue(value / r.scale);
    }
    holdsOwnNumber(row);
}

bool PageBindings::markDiffers(int row)
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    const std::optional<double> value = m_params[static_cast<std::size_t>(row)].value();
    // A number outside the range differs from anything, and so does a number a refused write kept until the
    // controller has it; otherwise nothing differs before the controller's value.
    Target& target = m_targets[static_cast<std::size_t>(row)];
    const bool refused = boxRefusesText(row);
    const bool kept = target.edit.holds == BoxEdit::Holds::Kept;
    if (!value && !refused && !kept)
        return false;
    // A kept number agrees only with a value of this link session: an older one may be another controller's.
    const bool same = !refused && value && std::fabs(*value / r.scale - shownNumber(row)) < target.tolerance &&
                      (!kept || m_params[static_cast<std::size_t>(row)].hasFreshValue());
    // The controller holds the kept number: the box follows its values again.
    if (same && kept)
        holdsOwnNumber(row);
    int& mark = m_marks[static_cast<std::size_t>(row)];
    if (mark != int(same)) {
        mark = int(same);
        setValueStyleSheet(r.widget, same ? 1 : 0);
    }
    return !same;
}

bool PageBindings::markBoxes()
{
    bool anyDiffers = false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_kinds[i] != Kind::ValueBox)
            continue;
        settle(static_cast<int>(i));
        anyDiffers = markDiffers(static_cast<int>(i)) || anyDiffers;
    }
    return anyDiffers;
}

void PageBindings::showHint(bool anyDiffers)
{
    if (m_hint != nullptr)
        m_hint->setVisible(anyDiffers || !m_awaited.empty());
}
