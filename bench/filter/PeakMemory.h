#ifndef BENCH_FILTER_PEAKMEMORY_H
#define BENCH_FILTER_PEAKMEMORY_H

// Peak resident memory of the process since the last reset, from /proc.

#include <fstream>
#include <string>

inline void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double statusMiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = key;
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0) return std::stod(line.substr(k.size())) / 1024.0;
    return 0.0;
}

inline double peakMemoryMiB() { return statusMiB("VmHWM:"); }

// Resident now: read at a reset, it is what the peak includes before the
// call (the caller's buffers, and heap an earlier call left mapped).
inline double residentMemoryMiB() { return statusMiB("VmRSS:"); }

#endif
