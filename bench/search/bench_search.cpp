// SPDX-License-Identifier: GPL-3.0-or-later
// One complete RunSearch over 1,000,000 rows through the real layer and list (model and shown
// view, offscreen, repaint included), against the floor of one memmem scan over the same bytes,
// the search's scan without the list, a QTableWidget coloured item by item, and a
// QSortFilterProxyModel fixed-string filter.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_results.h"
#include "catalogue/search.h"
#include "catalogue/text_rules.h"
#include "catalogue_generator.h"
#include "core/detail.h"
#include "program/ids.h"
#include "program/program.h"
#include "tk/application.h"
#include "tk/events.h"
#include "tk/list.h"
#include "tk/testing.h"
#include "tk/windows.h"
#include "ui/main_window.h"

namespace {

constexpr int kRows = 1'000'000;
constexpr int32_t kSentinel = 99999;

struct Pattern {
    const char* label;
    const char* text;  // as typed
};
const Pattern kPatterns[] = {
    {"many", "ip"},
    {"few", "wysiwyg"},
    {"none", "qqq"},
    {"one_char", "c"},
};

std::vector<GeneratedEntry>& Entries() {
    static std::vector<GeneratedEntry> entries;
    return entries;
}

// Counts paint events of the list's viewport, to show that the repaint was measured.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};
PaintCounter paintCounter;

// The program's loop between two events: deferred work goes to Qt, then Qt paints.
void LetTheLoopWait() {
    tk::detail::PostEvent({.code = kSentinel});
    while (tk::WaitEvent() != kSentinel) {
    }
    QApplication::processEvents();
}

void SetSearchText(const char* text) {
    qobject_cast<QLineEdit*>(tk::testing::Control(kSearchField))->setText(text);
    // Takes the text-changed event out of the queue without searching.
    LetTheLoopWait();
}

void BM_RunSearch(benchmark::State& state) {
    const Pattern& pattern = kPatterns[state.range(0)];
    SetSearchText(pattern.text);
    paintCounter.paints = 0;
    for (auto _ : state) {
        RunSearch();
        LetTheLoopWait();
    }
    state.counters["paints"] =
        benchmark::Counter(paintCounter.paints, benchmark::Counter::kAvgIterations);
    state.SetLabel(pattern.label);
}

// The floor: one memmem pass over the abbreviation bytes, counting the rows it hits. Hits
// come in order, so each one's row is found by galloping forward from the last.
void BM_Floor(benchmark::State& state) {
    const std::string upper = UpperCased(kPatterns[state.range(0)].text);
    const tk::ListColumnBytes column = tk::ListColumn(kAbbreviationList, 0);
    // The floor keeps its own 64-bit ends, whatever width the list chose.
    std::vector<uint64_t> wide(static_cast<std::size_t>(column.rows));
    for (std::size_t r = 0; r < wide.size(); ++r)
        wide[r] = column.narrowEnds ? column.narrowEnds[r] : column.wideEnds[r];
    const uint64_t* const ends = wide.data();
    for (auto _ : state) {
        const uint64_t total = ends[column.rows - 1];
        uint64_t offset = 0;
        int row = 0;
        int matches = 0;
        while (const void* hit =
                   memmem(column.bytes + offset, total - offset, upper.data(), upper.size())) {
            const uint64_t at = static_cast<uint64_t>(static_cast<const char*>(hit) - column.bytes);
            int step = 1;
            while (row + step < column.rows && ends[row + step - 1] <= at) {
                row += step;
                step *= 2;
            }
            row = static_cast<int>(
                std::upper_bound(ends + row, ends + std::min(column.rows, row + step), at) - ends);
            if (at + upper.size() <= ends[row]) ++matches;
            offset = ends[row];
            if (++row >= column.rows) break;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetLabel(kPatterns[state.range(0)].label);
}

// The search's own scan alone, counting its matches: what the colouring and scrolling add to
// it shows beside RunSearch.
void BM_Scan(benchmark::State& state) {
    const std::string upper = UpperCased(kPatterns[state.range(0)].text);
    const tk::ListColumnBytes column = tk::ListColumn(kAbbreviationList, 0);
    for (auto _ : state) {
        int matches = 0;
        ForEachMatchingRow(column, upper, [&matches](int) { ++matches; });
        benchmark::DoNotOptimize(matches);
    }
    state.SetLabel(kPatterns[state.range(0)].label);
}

// What a Qt programmer would usually write.
QTableWidget* ItemTable() {
    static QTableWidget* table = [] {
        auto* widget = new QTableWidget(kRows, 2);
        widget->setHorizontalHeaderLabels({QString::fromUtf8("Abkürzung"), "Beschreibung"});
        for (int r = 0; r < kRows; ++r) {
            const GeneratedEntry& entry = Entries()[static_cast<std::size_t>(r)];
            widget->setItem(r, 0,
                            new QTableWidgetItem(tk::detail::FromWindows1252(entry.abbreviation)));
            widget->setItem(r, 1,
                            new QTableWidgetItem(tk::detail::FromWindows1252(entry.description)));
        }
        widget->resize(420, 100);
        widget->show();
        QApplication::processEvents();
        return widget;
    }();
    return table;
}

void BM_QTableWidget(benchmark::State& state) {
    QTableWidget* table = ItemTable();
    const QString pattern = QString::fromLatin1(kPatterns[state.range(0)].text).toUpper();
    const QBrush black(Qt::black), white(Qt::white), blue(Qt::blue);
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < 2; ++c) {
                table->item(r, c)->setBackground(white);
                table->item(r, c)->setForeground(black);
            }
        }
        for (int r = 0; r < kRows; ++r) {
            if (!table->item(r, 0)->text().contains(pattern)) continue;
            for (int c = 0; c < 2; ++c) {
                table->item(r, c)->setBackground(blue);
                table->item(r, c)->setForeground(white);
            }
            table->scrollToItem(table->item(r, 0));
        }
        QApplication::processEvents();
    }
    state.SetLabel(kPatterns[state.range(0)].label);
}

struct ProxyTable {
    QStandardItemModel model;
    QSortFilterProxyModel proxy;
    QTableView view;
};

ProxyTable& FilterTable() {
    static ProxyTable* table = [] {
        auto* t = new ProxyTable;
        t->model.setColumnCount(2);
        for (int r = 0; r < kRows; ++r) {
            const GeneratedEntry& entry = Entries()[static_cast<std::size_t>(r)];
            t->model.appendRow({new QStandardItem(tk::detail::FromWindows1252(entry.abbreviation)),
                                new QStandardItem(tk::detail::FromWindows1252(entry.description))});
        }
        t->proxy.setSourceModel(&t->model);
        t->proxy.setFilterKeyColumn(0);
        t->proxy.setFilterCaseSensitivity(Qt::CaseSensitive);
        t->view.setModel(&t->proxy);
        t->view.resize(420, 100);
        t->view.show();
        QApplication::processEvents();
        return t;
    }();
    return *table;
}

void BM_ProxyFilter(benchmark::State& state) {
    ProxyTable& table = FilterTable();
    const QString pattern = QString::fromLatin1(kPatterns[state.range(0)].text).toUpper();
    // One run each, in order, like keystrokes: each starts from the previous filter.
    for (auto _ : state) {
        table.proxy.setFilterFixedString(pattern);
        QApplication::processEvents();
    }
    state.SetLabel(kPatterns[state.range(0)].label);
}

BENCHMARK(BM_RunSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
// Not for the one-character pattern: with 285,000 matches its scroll requests pile up dirty
// regions in Qt, and one run takes well over ten minutes.
BENCHMARK(BM_QTableWidget)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyFilter)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

int CountMatches(const char* text) {
    const tk::ListColumnBytes column = tk::ListColumn(kAbbreviationList, 0);
    int matches = 0;
    ForEachMatchingRow({column.bytes, column.narrowEnds, column.wideEnds, column.rows},
                       UpperCased(text), [&](int) { ++matches; });
    return matches;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir folder;
    std::filesystem::current_path(folder.path().toStdString());
    tk::Init(argc, argv);

    CatalogueGenerator generator;
    Entries().reserve(kRows);
    for (int r = 0; r < kRows; ++r)
        Entries().push_back(generator.Next());

    OpenMainWindow();
    AddMainControls();
    CreateStatusBar();
    for (const GeneratedEntry& entry : Entries())
        tk::ListAddRowCells(kAbbreviationList, entry.abbreviation, entry.description);
    LetTheLoopWait();
    QApplication::processEvents();
    tk::testing::List(kAbbreviationList)->viewport()->installEventFilter(&paintCounter);

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-9s %8s %9s %9s %7s %8s %12s %9s %10s %9s\n", "pattern", "matches", "ours ms",
                "floor ms", "/floor", "scan ms", "QTableW. ms", "QTW/ours", "proxy ms", "prx/ours");
    // A figure that was not measured prints as "-".
    auto figure = [](double value, const char* format) {
        static char text[4][32];
        static int next = 0;
        char* out = text[next++ % 4];
        if (value > 0)
            std::snprintf(out, sizeof text[0], format, value);
        else
            std::snprintf(out, sizeof text[0], "-");
        return out;
    };
    for (int i = 0; i < static_cast<int>(std::size(kPatterns)); ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double ours = reporter.Milliseconds("BM_RunSearch" + arg);
        const double floor = reporter.Milliseconds("BM_Floor" + arg);
        const double scan = reporter.Milliseconds("BM_Scan" + arg);
        const double widget = reporter.Milliseconds("BM_QTableWidget" + arg + "/iterations:1");
        const double proxy = reporter.Milliseconds("BM_ProxyFilter" + arg + "/iterations:1");
        auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
        std::printf("%-9s %8d %9s %9s %7s", kPatterns[i].label, CountMatches(kPatterns[i].text),
                    figure(ours, "%.2f"), figure(floor, "%.2f"),
                    figure(ratio(ours, floor), "%.2f"));
        std::printf(" %8s", figure(scan, "%.2f"));
        std::printf(" %12s %9s", figure(widget, "%.1f"), figure(ratio(widget, ours), "%.1f"));
        std::printf(" %10s %9s\n", figure(proxy, "%.1f"), figure(ratio(proxy, ours), "%.1f"));
    }
    std::printf(
        "Goals: a complete search within 3x of the floor, at least 50x faster than the "
        "QTableWidget way.\n");
    std::fflush(stdout);
    // The comparison tables are many millions of objects: leave without tearing them down.
    std::_Exit(0);
}
