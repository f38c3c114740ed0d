/*
 * Gives each gain three parameter names: the gain, the knob channel and the live scale. Together
 * with the shared enable-bits word, these yield the inputs a page shows and the writes that assign
 * a knob. Every read goes through reported(), so a value not heard since the link came up counts
 * as 0. Writes go through the bindings, which supply the base for the bits word.
 */
#include "pages/framework/knob_tuning.h"

#include "link/console_log.h"
#include "widgets/page_bindings.h"

#include <QIcon>

namespace {

// Indexed by the Knob enum, so the order must follow the bit numbers, not the form order.
const KnobTuning::Names kNames[KnobTuning::kKnobs] = {
    {"g_config.control.basic_pitch_0", "g_config.knob.control_channel[KNOB_BASIC_PITCH]_0",
     "g_real.knob.scales[KNOB_BASIC_PITCH]_0"},
    {"g_config.control.basic_roll_0", "g_config.knob.control_channel[KNOB_BASIC_ROLL]_0",
     "g_real.knob.scales[KNOB_BASIC_ROLL]_0"},
    {"g_config.control.basic_tail_0", "g_config.knob.control_channel[KNOB_BASIC_TAIL]_0",
     "g_real.knob.scales[KNOB_BASIC_TAIL]_0"},
    {"g_config.control.atti_vertical_0", "g_config.knob.control_channel[KNOB_ATTI_VERTICAL]_0",
     "g_real.knob.scales[KNOB_ATTI_VERTICAL]_0"},
    {"g_config.control.atti_pitch_0", "g_config.knob.control_channel[KNOB_ATTI_PITCH]_0",
     "g_real.knob.scales[KNOB_ATTI_PITCH]_0"},
    {"g_config.control.atti_roll_0", "g_config.knob.control_channel[KNOB_ATTI_ROLL]_0",
     "g_real.knob.scales[KNOB_ATTI_ROLL]_0"},
};
// The number of transmitter knobs offered (K1..K6), distinct from kKnobs, the number of gains.
constexpr int kKnobCount = 6;

// What the controller reported since the link came up; 0 before that (an older value may be another controller's).
std::int64_t reported(const params::Param& param)
{
    return KnobTuning::reportedSinceLinkUp(param) ? param.integer().value_or(0) : 0;
}

} // namespace

const KnobTuning::Names& KnobTuning::namesOf(Knob knob)
{
    return kNames[knob];
}

KnobTuning::KnobTuning(PageBindings* bindings)
    : m_bindings(bindings)
    , m_bits(kEnabledBits)
{
    for (int k = 0; k < kKnobs; ++k)
        m_handles[static_cast<std::size_t>(k)] = {params::Param(kNames[k].gain), params::Param(kNames[k].channel),
                                                  params::Param(kNames[k].scale)};
}

std::optional<int> KnobTuning::knobNumberOf(Knob knob) const
{
    const params::Param& channel = m_handles[knob].channel;
    if (!reportedSinceLinkUp(channel))
        return std::nullopt;
    // The channel maps onto knobs counted from the table's minimum. With a minimum of 8, a value
    // of 10 gives knob 3, and values outside 8..13 give no knob.
    const std::int64_t value = reported(channel);
    // The first knob is the channel's smallest value in the table.
    const auto first = static_cast<std::int64_t>(channel.minimum());
    if (value < first || value >= first + kKnobCount)
        return std::nullopt;
    return static_cast<int>(value - first + 1);
}

KnobTuning::Inputs KnobTuning::inputsOf(Knob knob) const
{
    Inputs inputs;
    // The reported values are narrowed to 16 bits.
    inputs.scale = static_cast<std::int16_t>(reported(m_handles[knob].scale));
    inputs.gain = static_cast<std::int16_t>(reported(m_handles[knob].gain));
    // Bit `knob` of the bits word says whether the gain follows a knob. A knob number is looked
    // for only when that bit is set.
    inputs.follows = (reported(m_bits) >> knob) & 1;
    if (inputs.follows)
        inputs.knobNumber = knobNumberOf(knob);
    return inputs;
}

QString KnobTuning::buttonText(const Inputs& inputs, StrayChannel stray)
{
    const std::int64_t scale = inputs.scale;
    if (inputs.knobNumber)
        return QStringLiteral("K%1(%2%)").arg(*inputs.knobNumber).arg(scale);
    if (inputs.follows && stray == StrayChannel::Marked)
        return QStringLiteral("K?(%1%)").arg(scale);
    return QStringLiteral("%1%").arg(scale);
}

int KnobTuning::effectiveGain(const Inputs& inputs)
{
    // The product of two 16-bit values cannot overflow 32 bits. For a scale of 120 and a gain of
    // 50 the result is 6000 / 100 = 60, with division truncating toward zero.
    return static_cast<std::int32_t>(inputs.scale) * static_cast<std::int32_t>(inputs.gain) / 100;
}

bool KnobTuning::assign(Knob knob, int knobNumber)
{
    // Knob number 0 means none, so the valid range is 0..6.
    if (knob < 0 || knob >= kKnobs || knobNumber < 0 || knobNumber > kKnobCount)
        return false;
    // A bits value the controller reported in an earlier session may be another controller's.
    const bool ownWrite = m_bits.writePending();
    std::optional<double> base = m_bindings->writeBase(m_bits);
    // Without a pending write of its own, an unreported bits value is not built on.
    if (!ownWrite && !reportedSinceLinkUp(m_bits))
        base.reset();
    if (!base) {
        debugPrint(3, "Knob", "Knob not assigned: the controller has not reported %s yet; reading it", kEnabledBits);
        // Requests the bits so that a later assign has a base to build on.
        params::read({m_bits});
        return false;
    }
    const auto bits = static_cast<std::uint64_t>(*base);
    const std::uint64_t bit = std::uint64_t(1) << knob;
    // Clearing a knob writes only the bits; the channel keeps its old value.
    if (knobNumber == 0)
        return m_bindings->writeBuiltOn({{m_bits, static_cast<double>(bits & ~bit)}});
    const params::Param& channel = m_handles[knob].channel;
    // The bit and the channel go together, with the channel set to the minimum plus knobNumber -
    // 1, which inverts knobNumberOf.
    return m_bindings->writeBuiltOn(
        {{m_bits, static_cast<double>(bits | bit)}, {channel, channel.minimum() + knobNumber - 1}});
}

QMenu* createKnobMenu(QWidget* parent, const QString& inh)
{
    auto* menu = new QMenu(parent);
    const QIcon icon(QStringLiteral(":/mult/res/mult/A.png"));
    // Seven actions carry data 0..6, which assign receives unchanged. The menu belongs to
    // `parent`.
    for (int item = 0; item <= KnobTuning::kKnobs; ++item) {
        QAction* action = menu->addAction(icon, item == 0 ? inh : QStringLiteral("K%1").arg(item));
        action->setData(item);
    }
    return menu;
}
