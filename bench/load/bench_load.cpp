// SPDX-License-Identifier: GPL-3.0-or-later
// LoadCatalogue into the real list (offscreen) against reading the same file and splitting it
// into lines, for generated catalogues of 100,000 and 1,000,000 entries.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_memory.h"
#include "bench_results.h"
#include "catalogue/load_catalogue.h"
#include "catalogue_generator.h"
#include "program/ids.h"
#include "tk/application.h"
#include "tk/list.h"
#include "tk/testing.h"
#include "tk/windows.h"

namespace {

const int kSizes[] = {100'000, 1'000'000};
std::string FileName(int entries) {
    return "Katalog-" + std::to_string(entries) + ".ini";
}
const std::filesystem::path kCatalogue = "Einstellungen/Abkürzungen.ini";

// Points the fixed path kCatalogue at the generated file of this size. The old link goes first
// because create_symlink fails when the name exists. The target is made absolute because a
// relative one would be resolved from inside Einstellungen, where the generated files are not.
void UseCatalogue(int entries) {
    std::filesystem::remove(kCatalogue);
    std::filesystem::create_symlink(std::filesystem::absolute(FileName(entries)), kCatalogue);
}

// Closing the window before opening it again gives each load a new list, so the row count checked
// afterwards belongs to one load alone. The events are worked off here so that showing the empty
// window is not charged to the load.
void OpenListWindow() {
    tk::CloseWindow(kMainWindow);
    tk::OpenWindow(kMainWindow, tk::WindowStyle::Sizable, 500, 290, "Tarvisto");
    tk::AddList(kAbbreviationList, 60, 130, 420, 100, "Abkürzung", 100);
    tk::ListAddColumn(kAbbreviationList, "Beschreibung", 290);
    QApplication::processEvents();
}

// The whole load as the program sees it: the rows read, in the list, and taken in by Qt.
void LoadIntoList() {
    LoadCatalogue();
    // Called for its effect, with the result dropped: BM_LoadCatalogueParts times this same call
    // as the step in which Qt takes in the rows.
    tk::testing::List(kAbbreviationList);
    QApplication::processEvents();
}

void BM_LoadCatalogue(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    UseCatalogue(entries);
    for (auto _ : state) {
        // Opening the window is set-up, so the clock stands still until the empty list is ready.
        state.PauseTiming();
        OpenListWindow();
        state.ResumeTiming();
        LoadIntoList();
        // A load with the wrong number of rows must not count as a time. RecordingReporter leaves
        // out runs with an error, so the table then shows -1.0 for it.
        if (tk::ListRowCount(kAbbreviationList) != entries) state.SkipWithError("wrong row count");
    }
    tk::CloseWindow(kMainWindow);
}

// The floor: the same file read in the same blocks and split into lines at LF.
void BM_ReadAndSplitLines(benchmark::State& state) {
    const std::string name = FileName(static_cast<int>(state.range(0)));
    // The 1 MiB block is allocated once, outside the timed loop, so the runs reuse its pages.
    std::vector<char> block(1 << 20);
    for (auto _ : state) {
        const int fd = open(name.c_str(), O_RDONLY);
        std::size_t lines = 0, lineBytes = 0;
        ssize_t n;
        while ((n = read(fd, block.data(), block.size())) > 0) {
            const char* p = block.data();
            const char* end = p + n;
            // Only the LFs are counted, so a line may cross from one block into the next: "ab\ncd"
            // followed by "e\n" gives 2 lines.
            while (const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p))) {
                ++lines;
                lineBytes += static_cast<std::size_t>(lf - p);
                p = lf + 1;
            }
        }
        close(fd);
        // Without a visible use of the two sums the compiler could drop the splitting and leave
        // only the reads.
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(lineBytes);
    }
}

// Where the time of the largest load goes: reading and appending the rows, Qt taking in the
// rows, and the events that follow.
void BM_LoadCatalogueParts(benchmark::State& state) {
    UseCatalogue(1'000'000);
    // Sums in milliseconds over all iterations. They are divided by the iteration count at the
    // end, so the counters show the mean of one load.
    double load = 0, flush = 0, events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OpenListWindow();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        LoadCatalogue();
        auto t1 = std::chrono::steady_clock::now();
        // The same three steps as LoadIntoList, written out here so that a time can be taken
        // between them. A change to one must be made to the other, or the parts no longer add up
        // to the whole.
        tk::testing::List(kAbbreviationList);
        auto t2 = std::chrono::steady_clock::now();
        QApplication::processEvents();
        auto t3 = std::chrono::steady_clock::now();
        load += std::chrono::duration<double, std::milli>(t1 - t0).count();
        flush += std::chrono::duration<double, std::milli>(t2 - t1).count();
        events += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["append_ms"] = load / n;
    state.counters["qt_insert_ms"] = flush / n;
    state.counters["qt_events_ms"] = events / n;
}
BENCHMARK(BM_LoadCatalogueParts)->Unit(benchmark::kMillisecond);

// Each Arg becomes a suffix of the benchmark's name, such as "/100000", and main looks the times
// up by that name. The values must therefore match kSizes, which also decides the files that
// exist.
BENCHMARK(BM_LoadCatalogue)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSplitLines)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// On fresh memory: each run is a new process of this program that does the one step and prints
// its milliseconds, so that no page of an earlier run is reused.
constexpr const char* kFreshLoad = "--fresh-load";
constexpr const char* kFreshRead = "--fresh-read";

// Runs this executable again for one step and returns the milliseconds it prints, or -1 when it
// cannot be started or prints no number. The child inherits the current folder, which is how it
// finds the catalogues by their relative names.
double RunFresh(const char* step, int entries) {
    const std::string count = std::to_string(entries);
    // The process id is written out because popen goes through a shell, where /proc/self/exe could
    // name the shell instead of this program.
    const std::string command = "/proc/" + std::to_string(getpid()) + "/exe " + step + " " + count;
    FILE* child = popen(command.c_str(), "r");
    double ms = -1;
    if (child == nullptr || std::fscanf(child, "%lf", &ms) != 1) ms = -1;
    // pclose waits for the child to end, so two fresh runs never overlap and disturb each other's
    // times.
    if (child != nullptr) pclose(child);
    return ms;
}

void FreshRuns(benchmark::State& state, const char* step) {
    for (auto _ : state) {
        const double ms = RunFresh(step, static_cast<int>(state.range(0)));
        if (ms < 0) state.SkipWithError("the fresh process failed");
        // The child reports milliseconds but the library expects seconds: 12.5 becomes 0.0125.
        // This is the time that UseManualTime reports, so starting the process and Qt is not
        // included.
        state.SetIterationTime(ms / 1000);
    }
}

void BM_LoadCatalogueFresh(benchmark::State& state) {
    // The link must be set here in the parent, since the child loads whatever kCatalogue points to
    // and does not use the count it is given.
    UseCatalogue(static_cast<int>(state.range(0)));
    FreshRuns(state, kFreshLoad);
}
// No link is needed: the child opens the generated file by its own name.
void BM_ReadIntoFreshBufferAndSplit(benchmark::State& state) {
    FreshRuns(state, kFreshRead);
}
// The fixed iteration count and the manual time become part of the name, as in
// "/100000/iterations:9/manual_time". The lookup in main spells out that ending, so both places
// must change together.
BENCHMARK(BM_LoadCatalogueFresh)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIntoFreshBufferAndSplit)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

// The fresh floor: the whole file read into one buffer allocated for it, split into lines.
double ReadIntoFreshBufferAndSplit(int entries) {
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = open(FileName(entries).c_str(), O_RDONLY);
    const std::size_t size = std::filesystem::file_size(FileName(entries));
    // Allocated inside the timed span, because the cost of touching new pages is part of this
    // floor. The spare byte means the last read still asks for one byte and gets 0 at the end of
    // the file, instead of asking for none.
    char* buffer = static_cast<char*>(std::malloc(size + 1));
    std::size_t filled = 0;
    ssize_t n;
    while (buffer != nullptr && (n = read(fd, buffer + filled, size + 1 - filled)) > 0)
        filled += static_cast<std::size_t>(n);
    close(fd);
    std::size_t lines = 0;
    // A null buffer skips the loop and leaves 0 lines. The break passes over the increment, so
    // text after the last LF is not counted: "ab\ncd" gives 1.
    for (const char* p = buffer; p != nullptr && p < buffer + filled; ++lines) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', buffer + filled - p));
        if (lf == nullptr) break;
        p = lf + 1;
    }
    benchmark::DoNotOptimize(lines);
    // The clock stops before the buffer is freed, so only reading and splitting are measured.
    const auto t1 = std::chrono::steady_clock::now();
    std::free(buffer);
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double LoadInFreshProcess(int argc, char** argv) {
    // Qt and the empty window are set up before the clock starts, which leaves the load itself as
    // the only thing timed on fresh memory.
    tk::Init(argc, argv);
    OpenListWindow();
    const auto t0 = std::chrono::steady_clock::now();
    LoadIntoList();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Figures for one catalogue size in kilobytes: the file itself, the highest growth of resident
// memory during the load, and the growth still there after it.
struct MemoryFigures {
    long fileKb = 0;
    long peakKb = 0;
    long keptKb = 0;
};

MemoryFigures MeasureLoadMemory(int entries) {
    UseCatalogue(entries);
    OpenListWindow();
    MemoryFigures figures;
    figures.fileKb = static_cast<long>(std::filesystem::file_size(FileName(entries)) / 1024);
    // The order matters. Freed heap pages go back to the system first, or the load could reuse
    // them without any growth showing. Then the peak is started over, or an earlier and higher one
    // would be reported. Only after both is the starting size read.
    malloc_trim(0);
    ResetPeakResident();
    const long before = ResidentKilobytes();
    LoadIntoList();
    // Both figures are read while the window is still open, so they include the loaded list.
    figures.peakKb = PeakResidentKilobytes() - before;
    figures.keptKb = ResidentKilobytes() - before;
    tk::CloseWindow(kMainWindow);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The child branch comes before any set-up: the child must stay in the parent's folder, and
    // the number has to be the first thing on its output because the parent scans for it there.
    if (argc == 3 &&
        (std::strcmp(argv[1], kFreshLoad) == 0 || std::strcmp(argv[1], kFreshRead) == 0)) {
        // One step in this fresh process, in the folder the parent prepared.
        const int entries = std::atoi(argv[2]);
        // Qt is told of the program name only, so it does not see the step and the count.
        int one = 1;
        const double ms = std::strcmp(argv[1], kFreshLoad) == 0
                              ? LoadInFreshProcess(one, argv)
                              : ReadIntoFreshBufferAndSplit(entries);
        std::printf("%.3f\n", ms);
        // _Exit skips the usual flush of stdout, so the number has to be pushed out by hand.
        // Leaving this way also avoids tearing down Qt and the list.
        std::fflush(stdout);
        std::_Exit(0);
    }
    QTemporaryDir folder;
    // All names from here on are relative to this temporary folder, and the fresh processes
    // inherit it. It has to be entered before the catalogues are written.
    std::filesystem::current_path(folder.path().toStdString());
    std::filesystem::create_directory("Einstellungen");
    for (int entries : kSizes)
        WriteCatalogueFile(FileName(entries), entries);
    tk::Init(argc, argv);
    malloc_trim(0);

    // Memory first, while nothing else has been allocated and freed yet.
    std::vector<MemoryFigures> memory;
    // Stored in the order of kSizes, because the table at the end reads memory[i] beside
    // kSizes[i].
    for (int entries : kSizes)
        memory.push_back(MeasureLoadMemory(entries));

    // Warm means warm: the list's big buffers come from a heap that keeps the pages of the run
    // before, instead of fresh mappings each run. Fresh memory is what the fresh runs measure.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-10s %10s %10s %7s %10s %10s %7s %10s %12s %12s %6s\n", "entries", "load ms",
                "lines ms", "ratio", "fresh ms", "floor ms", "ratio", "file MB", "peak MB",
                "kept MB", "peak/file");
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        const std::string arg = "/" + std::to_string(kSizes[i]);
        const double load = reporter.Milliseconds("BM_LoadCatalogue" + arg);
        const double lines = reporter.Milliseconds("BM_ReadAndSplitLines" + arg);
        const std::string fresh = arg + "/iterations:9/manual_time";
        const double freshLoad = reporter.Milliseconds("BM_LoadCatalogueFresh" + fresh);
        const double freshFloor = reporter.Milliseconds("BM_ReadIntoFreshBufferAndSplit" + fresh);
        // A time that was not recorded arrives as -1. The ratios check their divisor and print
        // 0.00 when there is no floor to divide by.
        std::printf("%-10d %10.1f %10.1f %7.2f %10.1f %10.1f %7.2f %10.1f %12.1f %12.1f %6.2f\n",
                    kSizes[i], load, lines, lines > 0 ? load / lines : 0.0, freshLoad, freshFloor,
                    freshFloor > 0 ? freshLoad / freshFloor : 0.0, memory[i].fileKb / 1024.0,
                    memory[i].peakKb / 1024.0, memory[i].keptKb / 1024.0,
                    static_cast<double>(memory[i].peakKb) / memory[i].fileKb);
    }
    std::printf(
        "Goals at 1,000,000 entries: load within 2x of reading the lines, warm (one process) and "
        "on fresh memory (a new process per run, against reading the file into one fresh buffer "
        "and splitting it); peak memory of the loaded list at most 3x the file's size.\n");
    tk::CloseAllWindows();
    benchmark::Shutdown();
    return 0;
}
