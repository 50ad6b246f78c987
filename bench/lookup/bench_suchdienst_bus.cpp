// SPDX-License-Identifier: GPL-3.0-or-later
// The search service's answer over the session bus at a million entries against the floor: the
// GetInitialResultSet call as GNOME Shell makes it, round trip included, and one memmem pass
// over the same catalogue's abbreviations in this process. Run by bench_suchdienst_bus.sh.
//   bench_suchdienst_bus CATALOGUE [ROUNDS]
#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/text_rules.h"

namespace {

using Clock = std::chrono::steady_clock;
volatile std::size_t gSink;

template <class Work>
double MedianMilliseconds(int rounds, Work&& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// GetInitialResultSet([word]); the number of ids, or -1.
int Ask(sd_bus* bus, const char* word) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int r = sd_bus_call_method(bus, "example.tarvisto.Suche", "/example/tarvisto/Suche",
                                     "org.gnome.Shell.SearchProvider2", "GetInitialResultSet",
                                     &error, &reply, "as", 1, word);
    sd_bus_error_free(&error);
    if (r < 0) return -1;
    int count = 0;
    if (sd_bus_message_enter_container(reply, 'a', "s") >= 0) {
        const char* id;
        while (sd_bus_message_read_basic(reply, 's', &id) > 0)
            ++count;
    }
    sd_bus_message_unref(reply);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    int fd = -1;
    if (OpenCatalogueFile(argv[1], fd) != CatalogueOpen::Opened) return 2;
    const CatalogueColumns columns = ReadCatalogueColumns(fd);
    close(fd);
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return 1;
    // The first call starts the service, which reads the catalogue.
    if (Ask(bus, "cpu") < 0) return 1;
    std::printf("catalogue: %zu entries, %zu bytes of abbreviations; %d rounds, median\n",
                columns.Rows(), columns.abbreviations.size(), rounds);
    std::printf("%-10s %12s %16s %8s %8s\n", "query", "floor ms", "over the bus ms", "ratio",
                "ids");
    for (const char* word : {"cpu", "wysiwyg", "x", "ip"}) {
        const std::string pattern = UpperCased(word);
        const std::string& bytes = columns.abbreviations;
        const double floor = MedianMilliseconds(rounds, [&] {
            std::size_t hits = 0;
            const char* at = bytes.data();
            const char* end = at + bytes.size();
            while (const void* hit = memmem(at, end - at, pattern.data(), pattern.size())) {
                ++hits;
                at = static_cast<const char*>(hit) + 1;
            }
            gSink = hits;
        });
        int ids = 0;
        const double asked = MedianMilliseconds(rounds, [&] { ids = Ask(bus, word); });
        std::printf("%-10s %12.2f %16.2f %8.2f %8d\n", word, floor, asked, asked / floor, ids);
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
