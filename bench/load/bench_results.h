// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps each benchmark's time per iteration so that ratios can be printed after the run.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Every benchmark of these programs reports in milliseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred)
                milliseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Milliseconds per iteration, or -1 when the benchmark did not run.
    double Milliseconds(const std::string& name) const {
        const auto it = milliseconds_.find(name);
        return it == milliseconds_.end() ? -1 : it->second;
    }

  private:
    std::map<std::string, double> milliseconds_;
};
