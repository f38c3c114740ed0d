/*
 * Scans /proc/self/status for the VmRSS line and returns the number strtol reads after it; -1 when
 * no such line is found.
 */
#include "core/resident_memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}
