#pragma once

#include <string>
#include <vector>

namespace sim {

// The requests of an upload, as the boot loader faults count them.
enum class LoaderStage {
    Entry,
    Query,
    Start,
    Data,
    End,
    Verify,
    Any
};

// What the faults make of one request.
struct LoaderHits
{
    bool dropRequest = false;  // the request is lost on its way
    bool dropAck = false;      // taken, but its acknowledgement is lost
    bool duplicateAck = false; // acknowledged twice
    int delayMs = 0;           // the acknowledgement leaves this much later
    int result = -1;           // the acknowledgement's result byte, when not -1
    bool reboot = false;       // the module restarts its loader: the request and the upload so far are lost
    int unplugMs = -1;         // the device is pulled out and plugged in again after this many ms
};

// Boot loader faults by kind and occurrence: "drop-request data 3" loses the third data command after the fault was
// set. Occurrence faults fire once; the switches (never-enter, enter-after, verify-mismatch, reenumerate-on-entry,
// naive) hold until cleared.
class LoaderFaults
{
public:
    // Applies "KIND [STAGE N] [ARG]" (the words after "loader-fault"). False with a message.
    bool add(const std::vector<std::string>& words, std::string* error);
    void clear() { *this = LoaderFaults{}; }
    std::string describe() const;
    static std::string help();

    // Counts a request of a stage and returns what fires on it.
    LoaderHits onRequest(LoaderStage stage);

    bool neverEnter() const { return m_neverEnter; }
    int enterAfterQueries() const { return m_enterAfter; } // 0: by time
    bool verifyMismatch() const { return m_verifyMismatch; }
    bool reenumerateOnEntry() const { return m_reenumerateOnEntry; }
    bool naive() const { return m_naive; }

private:
    enum class Kind {
        DropRequest,
        DropAck,
        Delay,
        DuplicateAck,
        LateAck,
        Result,
        Reboot,
        Unplug
    };
    struct Occurrence
    {
        Kind kind;
        LoaderStage stage;
        int at = 1;
        int value = 0;
        int seen = 0;
        std::string text;
    };

    std::vector<Occurrence> m_occurrences;
    bool m_neverEnter = false;
    int m_enterAfter = 0;
    bool m_verifyMismatch = false;
    bool m_reenumerateOnEntry = false;
    bool m_naive = false;
};

} // namespace sim
