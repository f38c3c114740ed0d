/*
 * Parses and prints fault settings, and resolves which settings apply to a frame kind.
 * applyFaultSetting reads one name=value text into a FaultSpec. FaultPlan keeps one global spec
 * plus per-kind specs, and effective takes a kind's own spec whole rather than merging it with the
 * global one. describe prints the plan in the same name=value form the parser reads.
 */
#include "sim/faults.h"

#include <charconv>

namespace sim {

namespace {

// The whole text must be a number in 0..1, and the negated comparison also rejects NaN. share is
// left untouched on failure.
bool parseShare(std::string_view text, double& share)
{
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !(v >= 0 && v <= 1))
        return false;
    share = v;
    return true;
}

bool parseSwitch(std::string_view text, bool& on)
{
    if (text == "on" || text == "1" || text == "true") {
        on = true;
        return true;
    }
    if (text == "off" || text == "0" || text == "false") {
        on = false;
        return true;
    }
    return false;
}

// Gives the shortest text that reads back to the same value, e.g. 0.25 gives "0.25".
std::string shareText(double v)
{
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

} // namespace

bool applyFaultSetting(FaultSpec& spec, std::string_view setting, std::string* error)
{
    const auto eq = setting.find('=');
    const std::string_view name = setting.substr(0, eq);
    // A setting with no '=' has an empty value, which every parser rejects, so "drop" alone is an
    // error.
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : setting.substr(eq + 1);
    bool ok = false;
    if (name == "drop") {
        ok = parseShare(value, spec.drop);
    } else if (name == "corrupt") {
        ok = parseShare(value, spec.corrupt);
    } else if (name == "length") {
        ok = parseShare(value, spec.badLength);
    } else if (name == "delay") {
        int ms = 0;
        const auto r = std::from_chars(value.data(), value.data() + value.size(), ms);
        // The delay must lie in 0..600000 ms. Trailing text such as "5ms" is rejected.
        ok = r.ec == std::errc() && r.ptr == value.data() + value.size() && ms >= 0 && ms <= 600000;
        if (ok)
            spec.delayMs = ms;
    } else if (name == "silent") {
        ok = parseSwitch(value, spec.silent);
    } else {
        if (error)
            *error = "unknown fault '" + std::string(name) + "' (drop, corrupt, length, delay, silent)";
        return false;
    }
    // This covers known names only; an unknown name has already returned with its own message.
    if (!ok && error)
        *error = "bad value for " + std::string(name) + ": '" + std::string(value) + "'";
    return ok;
}

std::string describeFault(const FaultSpec& spec)
{
    // Parts come in a fixed order, and fields at zero are skipped.
    if (!spec.active())
        return "none";
    std::string out;
    const auto add = [&out](const std::string& part) {
        if (!out.empty())
            out += ' ';
        out += part;
    };
    if (spec.silent)
        add("silent=on");
    if (spec.drop > 0)
        add("drop=" + shareText(spec.drop));
    if (spec.corrupt > 0)
        add("corrupt=" + shareText(spec.corrupt));
    if (spec.badLength > 0)
        add("length=" + shareText(spec.badLength));
    if (spec.delayMs > 0)
        add("delay=" + std::to_string(spec.delayMs));
    return out;
}

// "all" reaches the global settings. Any other kind gets an empty spec on its first edit, and from
// then on that spec hides the global one for the kind, even while it stays empty.
FaultSpec& FaultPlan::edit(std::string_view kind)
{
    if (kind == kAll)
        return m_global;
    const auto it = m_byKind.find(kind);
    if (it != m_byKind.end())
        return it->second;
    return m_byKind.emplace(std::string(kind), FaultSpec{}).first->second;
}

// Clearing a kind drops its own spec, so the kind falls back to the global settings. Clearing
// "all" resets the global spec but keeps every per-kind spec.
void FaultPlan::clear(std::string_view kind)
{
    if (kind == kAll) {
        m_global = FaultSpec{};
        return;
    }
    const auto it = m_byKind.find(kind);
    if (it != m_byKind.end())
        m_byKind.erase(it);
}

void FaultPlan::clearAll()
{
    m_global = FaultSpec{};
    m_byKind.clear();
}

const FaultSpec& FaultPlan::effective(std::string_view kind) const
{
    const auto it = m_byKind.find(kind);
    return it != m_byKind.end() ? it->second : m_global;
}

std::string FaultPlan::describe() const
{
    std::string out = "all: " + describeFault(m_global);
    for (const auto& [kind, spec] : m_byKind)
        out += "; " + kind + ": " + describeFault(spec);
    return out;
}

} // namespace sim
