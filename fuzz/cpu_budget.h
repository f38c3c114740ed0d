#pragma once

#include "invariant.h"

#include <cstdio>
#include <ctime>

#ifndef VELTRO_FUZZ_CPU_S
#error "a target that holds its inputs to a processor budget names it with CPU_S in fuzz/CMakeLists.txt"
#endif

// The processor time one input may take, judged when it is done; an input that takes more is kept as a finding.
// Unlike the time on the clock (libFuzzer's -timeout, which stays as the bound for an input that never ends), it does
// not grow with the machine's load: the same plain reply at the size limit took from 6 to 43 s on the clock of a loaded
// machine, and 5 to 7 s of processor time.
class CpuBudget
{
public:
    CpuBudget()
        : m_start(now())
    {
    }
    CpuBudget(const CpuBudget&) = delete;
    CpuBudget& operator=(const CpuBudget&) = delete;
    ~CpuBudget()
    {
        const double spent = now() - m_start;
        if (spent >= VELTRO_FUZZ_CPU_S)
            std::fprintf(stderr, "an input took %.1f s of processor time\n", spent);
        require(spent < VELTRO_FUZZ_CPU_S, "an input took more processor time than its budget");
    }

private:
    // Every thread's, as a reader may hand its work to one.
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }

    double m_start;
};
