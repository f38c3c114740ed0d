#pragma once

#include <functional>
#include <string>

// Measuring a call that may cost without bound, without letting it eat the machine: the call runs once in a child
// process (this same program, started with --probe=NAME) that is ended when it runs longer or holds more resident
// memory than its caps. The child also gives the call's peak memory, resident and on the heap, measured in a process
// that did nothing else.
namespace cappedprobe {

struct Caps
{
    int seconds = 30;
    int megabytes = 1024;
};

struct Result
{
    bool over = false;  // ended at a cap, or ended without a report
    std::string why;    // for over: "over 30 s", "over 1024 MB" or how the child ended
    double seconds = 0; // the call's time
    double peakKb = 0;  // the resident memory the call added at its peak
    double heapKb = 0;  // the heap bytes the call added at their peak (heappeak)
    bool shown = false; // what the call said
};

// The option that makes this program a probe of the case named: "--probe=NAME", or "" when argument is none.
std::string probedName(const char* argument);

// In the parent: runs this program as the probe of name under caps and reads its report.
Result run(const std::string& name, const Caps& caps);

// In the child: runs once (once says whether the input was shown), after warming the same engines with warmUp, and
// prints the report run() reads; the exit status of the probe.
int report(const std::function<void()>& warmUp, const std::function<bool()>& once);

} // namespace cappedprobe
