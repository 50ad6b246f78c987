// SPDX-License-Identifier: GPL-3.0-or-later
// The search service's answer at a million entries against the floor: one memmem pass over the
// abbreviations, restarted after each hit, in the same run. Prints medians and the ratio.
//   bench_suchdienst [ENTRIES] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/text_rules.h"
#include "catalogue_generator.h"
#include "suchdienst/search_store.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times each round separately and returns the middle value, so a single slow round does not shift
// the result. At least one round is needed, as there is no middle of an empty list.
template <class Work>
double MedianMilliseconds(int rounds, Work&& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // With 21 rounds this is index 10, the true middle; with an even number it is the upper of the
    // two middle values.
    return times[times.size() / 2];
}

// Keeps the compiler from dropping the work.
volatile std::size_t gSink;

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    CatalogueColumns columns;
    CatalogueGenerator generator;
    for (int i = 0; i < entries; ++i) {
        const GeneratedEntry entry = generator.Next();
        columns.Add(entry.abbreviation, entry.description);
    }
    // Copied before the columns are moved into the store, because the floor scans these bytes
    // itself.
    const std::string abbreviations = columns.abbreviations;
    SearchStore store;
    store.Use(std::move(columns));
    std::printf("catalogue: %d entries, %zu bytes of abbreviations; %d rounds, median\n", entries,
                abbreviations.size(), rounds);
    std::printf("%-10s %12s %14s %8s %14s %8s %8s\n", "query", "floor ms", "initial ms", "ratio",
                "krunner ms", "ratio", "found");
    for (const char* word : {"cpu", "wysiwyg", "x", "ip"}) {
        // The floor compares plain bytes and needs the word in upper case; the store is given the
        // word as typed.
        const std::string pattern = UpperCased(word);
        std::size_t hits = 0;
        const double floor = MedianMilliseconds(rounds, [&] {
            hits = 0;
            const char* at = abbreviations.data();
            const char* end = at + abbreviations.size();
            while (const void* hit = memmem(at, end - at, pattern.data(), pattern.size())) {
                ++hits;
                // Going on one byte after the start of a hit counts each occurrence, so "IPIP"
                // gives 2 hits for "ip".
                at = static_cast<const char*>(hit) + 1;
            }
            gSink = hits;
        });
        std::size_t found = 0;
        const double initial = MedianMilliseconds(rounds, [&] {
            // Each round does the same search and overwrites found, so the printed number is that
            // of one search and not a sum.
            found = store.Search({word}).size();
            gSink = found;
        });
        // Only the time of Match is shown; its result count goes to gSink alone.
        const double krunner =
            MedianMilliseconds(rounds, [&] { gSink = store.Match(word).size(); });
        std::printf("%-10s %12.2f %14.2f %8.2f %14.2f %8.2f %8zu\n", word, floor, initial,
                    initial / floor, krunner, krunner / floor, found);
    }
    return 0;
}
