#pragma once

#include "params/param_access.h"

#include <QMenu>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class PageBindings;

// The transmitter knobs that scale six gains in flight, as the gain page and the summary page show and set them: for
// each gain an enable bit in one word, the knob channel (8..13 are the knobs K1..K6) and the knob's live scale in
// percent. Only values reported since the link came up count; before that a number reads 0. GUI thread only.
class KnobTuning
{
public:
    // The gains by the number of their bit.
    enum Knob {
        BasicPitch,
        BasicRoll,
        BasicTail,
        AttiVertical,
        AttiPitch,
        AttiRoll,
        KnobCount
    };
    static constexpr int kKnobs = KnobCount;
    static constexpr const char* kEnabledBits = "g_config.knob.enabled_bits_0";

    struct Names
    {
        const char* gain;
        const char* channel;
        const char* scale;
    };
    static const Names& namesOf(Knob knob);

    // Knob assignments are written through bindings, whose record of unanswered writes the bits build on.
    explicit KnobTuning(PageBindings* bindings);

    // How a gain whose bit is set but whose channel is no knob shows: marked unknown, or by its scale alone.
    enum class StrayChannel {
        Marked,
        ScaleOnly
    };
    // What a gain's knob button and effective gain are made of, as reported: the same inputs make the same texts.
    struct Inputs
    {
        std::int16_t scale = 0;
        std::int16_t gain = 0;
        bool follows = false;
        // The knob followed; none while the gain follows none or its channel is no knob.
        std::optional<int> knobNumber;
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputsOf(Knob knob) const;

    // "K2(120%)" for a gain that follows knob 2 at 120 %, "K?(120%)" (or "120%") while its channel is no knob,
    // "120%" for a gain that follows none.
    static QString buttonText(const Inputs& inputs, StrayChannel stray);
    QString buttonText(Knob knob, StrayChannel stray = StrayChannel::Marked) const
    {
        return buttonText(inputsOf(knob), stray);
    }
    // The gain the controller flies with: the knob's scale times the controller's gain, in whole percent.
    static int effectiveGain(const Inputs& inputs);
    int effectiveGain(Knob knob) const { return effectiveGain(inputsOf(knob)); }
    static QString effectiveGainText(const Inputs& inputs) { return QStringLiteral("%1%").arg(effectiveGain(inputs)); }
    QString effectiveGainText(Knob knob) const { return effectiveGainText(inputsOf(knob)); }

    // Makes the gain follow knob 1..6, or none (0). The bits build on the last bits written while that write waits
    // for its echo, else on the bits the controller reported since the link came up; with neither nothing is written
    // and the bits are read. False when nothing was written.
    bool assign(Knob knob, int knobNumber);

    // A value of this parameter arrived since the link last came up (the parameter service keeps the record: it is
    // cleared when the link opens and fed by every value that arrives).
    static bool reportedSinceLinkUp(const params::Param& param) { return param.hasFreshValue(); }

private:
    struct Handles
    {
        params::Param gain;
        params::Param channel;
        params::Param scale;
    };
    std::optional<int> knobNumberOf(Knob knob) const;

    PageBindings* m_bindings;
    params::Param m_bits;
    std::array<Handles, kKnobs> m_handles;
};

// The menu the knob buttons share: `inh` (knob 0, as the page translates it), then K1..K6, each action carrying its
// knob number.
QMenu* createKnobMenu(QWidget* parent, const QString& inh);
