#ifndef BENCH_FILTER_PEAKMEMORY_H
#define BENCH_FILTER_PEAKMEMORY_H

// Peak resident memory of the process since the last reset, from /proc.

#include <fstream>
#include <string>

inline void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double peakMemoryMiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

#endif
