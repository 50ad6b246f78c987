// SPDX-License-Identifier: GPL-3.0-or-later
// Resident memory of this process, for figures printed beside the timings.
#pragma once
#include <fstream>
#include <string>

inline long StatusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}
inline long ResidentKilobytes() {
    return StatusKilobytes("VmRSS");
}
inline long PeakResidentKilobytes() {
    return StatusKilobytes("VmHWM");
}
// Starts the peak over from the current resident size.
inline void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
