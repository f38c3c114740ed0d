/*
 * Ties each of the six gain widgets to its knob: the value boxes become rows of the page's
 * bindings, written as one batch, and every knob button opens one shared menu. Widgets arrive in
 * form order but buttons and labels are stored by the knob's bit number, so kGainOrder translates
 * between the two. A pick from the menu goes to KnobTuning::assign for the button pressed last.
 * Each showKnobs call redraws only the buttons and labels whose reported inputs changed.
 */
#include "pages/framework/gains_panel.h"

#include "widgets/page_bindings.h"
#include "widgets/zud_spin_box.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// The gains by the position of their widgets.
constexpr KnobTuning::Knob kGainOrder[] = {KnobTuning::BasicPitch, KnobTuning::BasicRoll, KnobTuning::BasicTail,
                                           KnobTuning::AttiPitch,  KnobTuning::AttiRoll,  KnobTuning::AttiVertical};

} // namespace

GainsPanel::GainsPanel(QWidget* page, PageBindings& bindings, const std::array<Gain, KnobTuning::kKnobs>& gains,
                       const QString& inh, KnobTuning::StrayChannel stray)
    : QObject(page)
    , m_bindings(bindings)
    , m_knobs(&bindings)
    , m_stray(stray)
{
    // Widget i belongs to knob kGainOrder[i]. The boxes keep the form order in m_boxes, while
    // buttons and labels go to the knob's own slot.
    for (std::size_t i = 0; i < gains.size(); ++i) {
        const KnobTuning::Knob knob = kGainOrder[i];
        m_bindings.add({.widget = gains[i].box, .name = KnobTuning::namesOf(knob).gain});
        m_boxes.push_back(gains[i].box);
        m_buttons[knob] = gains[i].knobButton;
        m_labels[knob] = gains[i].effective;
    }
    // Enter in any gain box writes all six, so a placeholder never goes out alone.
    m_bindings.addBatch(m_boxes);

    // The button pressed says whose menu it is; the menu is shared.
    m_menu = createKnobMenu(page, inh);
    for (QPushButton* button : m_buttons) {
        // pressed fires before the menu pops up, so m_pressed already names the right button when
        // an action triggers.
        connect(button, &QPushButton::pressed, this, [this, button] { m_pressed = button; });
        button->setMenu(m_menu);
    }
    for (QAction* action : m_menu->actions())
        connect(action, &QAction::triggered, this, [this, action] { assignPicked(action); });
}

void GainsPanel::assignPicked(const QAction* action)
{
    // Finds the knob whose button was pressed. If no button matches, for example when m_pressed is
    // still null, nothing is assigned. The bool that assign returns is dropped; a refused assign
    // has already asked for the bits.
    for (int k = 0; k < KnobTuning::kKnobs; ++k) {
        if (m_buttons[static_cast<std::size_t>(k)] == m_pressed) {
            m_knobs.assign(static_cast<KnobTuning::Knob>(k), action->data().toInt());
            return;
        }
    }
}

void GainsPanel::showKnobs()
{
    for (int k = 0; k < KnobTuning::kKnobs; ++k) {
        const auto knob = static_cast<std::size_t>(k);
        const KnobTuning::Inputs inputs = m_knobs.inputsOf(static_cast<KnobTuning::Knob>(k));
        // m_shown starts empty, so the first call sets every text.
        if (m_shown[knob] == inputs)
            continue;
        m_shown[knob] = inputs;
        m_buttons[knob]->setText(KnobTuning::buttonText(inputs, m_stray));
        m_labels[knob]->setText(KnobTuning::effectiveGainText(inputs));
    }
}

bool GainsPanel::writeGains()
{
    return m_bindings.writeBatch(m_boxes);
}
