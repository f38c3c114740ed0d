/*
 * Turns "loader-fault" command words into boot loader faults and reports which of them fire on
 * each request of an upload. Single-word kinds and "enter-after" set switches that stay on until
 * clear() resets the whole object; every other kind becomes an Occurrence tied to a stage and a
 * count. onRequest is called once per loader request: each occurrence that matches the stage
 * counts it and fires on exactly its Nth, and describe() marks the ones that have already fired as
 * spent.
 */
#include "sim/loader_faults.h"

#include <charconv>
#include <map>

namespace sim {

namespace {

constexpr int kLateAckMs = 1500; // past the program's re-send after 1.2 s: its re-send is answered first
// Default wait in ms before an unplugged device is plugged in again, used when "unplug" gets no MS
// argument.
constexpr int kReplugMs = 1000;

// The whole text must be a decimal integer within low..high: "12x", an empty string or an overflow
// all fail. On failure value keeps what it held before.
bool parseInt(const std::string& text, int low, int high, int& value)
{
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < low || v > high)
        return false;
    value = v;
    return true;
}

// Only these exact lower-case names are accepted, so "Data" fails.
bool parseStage(const std::string& text, LoaderStage& stage)
{
    static const std::map<std::string, LoaderStage> stages = {
        {"entry", LoaderStage::Entry}, {"query", LoaderStage::Query}, {"start", LoaderStage::Start},
        {"data", LoaderStage::Data},   {"end", LoaderStage::End},     {"verify", LoaderStage::Verify},
        {"any", LoaderStage::Any}};
    const auto it = stages.find(text);
    if (it == stages.end())
        return false;
    stage = it->second;
    return true;
}

} // namespace

std::string LoaderFaults::help()
{
    return "  loader-fault KIND STAGE N [ARG]   the Nth request of STAGE after this (once):\n"
           "       drop-request | drop-ack | duplicate-ack | delay STAGE N MS | late-ack STAGE N [MS=1500]\n"
           "       result STAGE N BYTE | reboot STAGE N (the loader restarts, the upload is lost)\n"
           "       unplug STAGE N [MS=1000] (pulled out, plugged in again after MS)\n"
           "       STAGE: entry query start data end verify any\n"
           "  loader-fault never-enter | enter-after N | verify-mismatch | reenumerate-on-entry | naive\n"
           "       naive: a loader that writes every data block in arrival order, repeats too\n"
           "  loader-fault off | loader-fault   clear the loader faults, or show them\n";
}

// A kind given with extra words that is neither "enter-after" nor an occurrence kind, such as
// "naive x", falls through to the occurrence lookup and is reported as unknown.
bool LoaderFaults::add(const std::vector<std::string>& w, std::string* error)
{
    const auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (w.empty())
        return fail("loader-fault needs a kind");
    const std::string& kind = w[0];
    if (w.size() == 1) {
        if (kind == "never-enter")
            m_neverEnter = true;
        else if (kind == "verify-mismatch")
            m_verifyMismatch = true;
        else if (kind == "reenumerate-on-entry")
            m_reenumerateOnEntry = true;
        else if (kind == "naive")
            m_naive = true;
        else
            return fail("unknown loader fault '" + kind + "' or it needs arguments (see help)");
        return true;
    }
    if (kind == "enter-after") {
        // Because parseInt only writes on success, a bad N leaves the previous enter-after count
        // in place.
        if (w.size() != 2 || !parseInt(w[1], 1, 1000, m_enterAfter))
            return fail("usage: loader-fault enter-after N (N 1..1000)");
        return true;
    }
    static const std::map<std::string, Kind> kinds = {{"drop-request", Kind::DropRequest},
                                                      {"drop-ack", Kind::DropAck},
                                                      {"delay", Kind::Delay},
                                                      {"duplicate-ack", Kind::DuplicateAck},
                                                      {"late-ack", Kind::LateAck},
                                                      {"result", Kind::Result},
                                                      {"reboot", Kind::Reboot},
                                                      {"unplug", Kind::Unplug}};
    const auto it = kinds.find(kind);
    if (it == kinds.end())
        return fail("unknown loader fault '" + kind + "' (see help)");
    // Fields in declaration order: kind, stage, at (N), value, seen (requests counted so far),
    // text.
    Occurrence o{it->second, LoaderStage::Any, 1, 0, 0, {}};
    if (w.size() < 3 || !parseStage(w[1], o.stage) || !parseInt(w[2], 1, 1000000, o.at))
        return fail("usage: loader-fault " + kind + " STAGE N ... (STAGE entry|query|start|data|end|verify|any)");
    const bool needsArg = o.kind == Kind::Delay || o.kind == Kind::Result;
    const bool takesArg = needsArg || o.kind == Kind::LateAck || o.kind == Kind::Unplug;
    // delay and result need exactly four words, late-ack and unplug take three or four, and the
    // other kinds exactly three. For example "late-ack data 2" has three words and keeps the 1500
    // ms default.
    if ((needsArg && w.size() != 4) || (!takesArg && w.size() != 3) || w.size() > 4)
        return fail("wrong number of arguments for loader-fault " + kind + " (see help)");
    o.value = o.kind == Kind::LateAck ? kLateAckMs : o.kind == Kind::Unplug ? kReplugMs : 0;
    // A result is a byte (0..255); every other value is in ms, up to 600000.
    if (w.size() == 4 && !parseInt(w[3], 0, o.kind == Kind::Result ? 255 : 600000, o.value))
        return fail("bad value '" + w[3] + "' for loader-fault " + kind);
    // The words joined by spaces, so describe() shows the fault the way it was typed.
    for (std::size_t i = 0; i < w.size(); ++i)
        o.text += (i ? " " : "") + w[i];
    m_occurrences.push_back(o);
    return true;
}

std::string LoaderFaults::describe() const
{
    std::string out;
    const auto add = [&out](const std::string& item) { out += (out.empty() ? "" : "; ") + item; };
    if (m_neverEnter)
        add("never-enter");
    if (m_enterAfter > 0)
        add("enter-after " + std::to_string(m_enterAfter));
    if (m_verifyMismatch)
        add("verify-mismatch");
    if (m_reenumerateOnEntry)
        add("reenumerate-on-entry");
    if (m_naive)
        add("naive");
    for (const Occurrence& o : m_occurrences)
        add(o.text + (o.seen >= o.at ? " (spent)" : ""));
    return out.empty() ? "none" : out;
}

LoaderHits LoaderFaults::onRequest(LoaderStage stage)
{
    LoaderHits hits;
    for (Occurrence& o : m_occurrences) {
        // A stage-bound occurrence neither sees nor counts requests of other stages; one set to
        // Any counts every request.
        if (o.stage != LoaderStage::Any && o.stage != stage)
            continue;
        // seen keeps counting after the fault has fired, so it equals at only once. With at = 3
        // the fault fires on the third matching request and never again.
        if (++o.seen != o.at)
            continue;
        switch (o.kind) {
        case Kind::DropRequest:
            hits.dropRequest = true;
            break;
        case Kind::DropAck:
            hits.dropAck = true;
            break;
        case Kind::DuplicateAck:
            hits.duplicateAck = true;
            break;
        case Kind::Delay:
        case Kind::LateAck:
            // Delay and late-ack share delayMs. If several of them fire on the same request, the
            // last one in the list wins; result behaves the same way.
            hits.delayMs = o.value;
            break;
        case Kind::Result:
            hits.result = o.value;
            break;
        case Kind::Reboot:
            hits.reboot = true;
            break;
        case Kind::Unplug:
            hits.unplugMs = o.value;
            break;
        }
    }
    return hits;
}

} // namespace sim
