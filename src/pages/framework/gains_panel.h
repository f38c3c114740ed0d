#pragma once

#include "pages/framework/knob_tuning.h"

#include <QObject>

#include <array>
#include <optional>
#include <vector>

class PageBindings;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class ZudSpinBox;

// The six flight gains as the gain page and the summary page show and set them: a value box per gain, written
// together on Enter in any of them; beside it the button of the transmitter knob that scales the gain in flight, with
// the menu that assigns it; and a label with the gain the controller flies with. The boxes are rows of the page's
// bindings; the buttons and labels follow the controller at each tick. GUI thread only.
class GainsPanel : public QObject
{
    Q_OBJECT
public:
    struct Gain
    {
        ZudSpinBox* box;
        QPushButton* knobButton;
        QLabel* effective;
    };
    // The widgets of the basic pitch, roll and tail gains and of the attitude pitch, roll and vertical gains, in
    // that order (the order of the rows, and of the batch written). `inh` is the menu's first entry, as the page
    // translates it; `stray` says how a knob button shows a gain whose channel is no knob.
    GainsPanel(QWidget* page, PageBindings& bindings, const std::array<Gain, KnobTuning::kKnobs>& gains,
               const QString& inh, KnobTuning::StrayChannel stray);

    // The knob buttons' texts and the effective gains, from the values reported; made again only for a gain whose
    // values changed.
    void showKnobs();
    // Writes the six gains in one batch (refused as PageBindings::writeBatch refuses).
    bool writeGains();
    QMenu* knobMenu() const { return m_menu; }

    // The six gains' widgets of a form that names them as both gain forms do (SB_basic_pitch_3, BTN_basic_pitch,
    // label_basic_pitch, ...).
    template <class Form>
    static std::array<Gain, KnobTuning::kKnobs> gainsOf(const Form& ui)
    {
        return {{{ui.SB_basic_pitch_3, ui.BTN_basic_pitch, ui.label_basic_pitch},
                 {ui.SB_basic_roll_3, ui.BTN_basic_roll, ui.label_basic_roll},
                 {ui.SB_basic_yaw_3, ui.BTN_basic_yaw, ui.label_basic_yaw},
                 {ui.SB_atti_pitch_3, ui.BTN_atti_pitch, ui.label_atti_pitch},
                 {ui.SB_atti_roll_3, ui.BTN_atti_roll, ui.label_atti_roll},
                 {ui.SB_atti_v_3, ui.BTN_atti_v, ui.label_atti_v}}};
    }

private:
    void assignPicked(const QAction* action);

    PageBindings& m_bindings;
    KnobTuning m_knobs;
    KnobTuning::StrayChannel m_stray;
    std::vector<QWidget*> m_boxes;
    std::array<QPushButton*, KnobTuning::kKnobs> m_buttons{};
    std::array<QLabel*, KnobTuning::kKnobs> m_labels{};
    // What each button and label was last made of (the stray mode is the panel's own): set again only on a change.
    std::array<std::optional<KnobTuning::Inputs>, KnobTuning::kKnobs> m_shown{};
    QPushButton* m_pressed = nullptr;
    QMenu* m_menu = nullptr;
};
