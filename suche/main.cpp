// SPDX-License-Identifier: GPL-3.0-or-later
// tarvisto-suche: looks abbreviations up in Tarvisto's catalogue from the terminal.
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_place.h"
#include "catalogue/lookup_rules.h"
#include "catalogue/mapped_scan.h"
#include "catalogue/windows1252_text.h"
#include "suche/entry_output.h"
#include "suche/options.h"

namespace {

constexpr int kFound = 0;
constexpr int kNothingFound = 1;
constexpr int kError = 2;
constexpr std::size_t kDefaultWidth = 80;
// Output is written in pieces of about this size.
constexpr std::size_t kWriteChunk = std::size_t{64} << 10;

constexpr const char* kHelp =
    "Aufruf: tarvisto-suche [Optionen] WORT\xE2\x80\xA6\n"
    "Sucht Abk\xC3\xBCrzungen in Tarvistos Katalog: Jedes WORT wird in Gro\xC3\x9F"
    "buchstaben in den\n"
    "Abk\xC3\xBCrzungen gesucht, wie sie im Katalog stehen; bei mehreren W\xC3\xB6rtern "
    "m\xC3\xBCssen alle\nvorkommen. Gleiche Abk\xC3\xBCrzungen kommen zuerst, dann die, die mit "
    "dem Text beginnen.\n"
    "\n"
    "  -g, --genau            nur Abk\xC3\xBCrzungen, die dem Text gleichen\n"
    "  -b, --beschreibung     auch in den Beschreibungen suchen, ohne R\xC3\xBC"
    "cksicht auf\n"
    "                         Gro\xC3\x9F- und Kleinschreibung\n"
    "  -k, --katalog DATEI    diesen Katalog lesen\n"
    "      --farbe=WANN       Hervorhebung: auto, immer oder nie (Vorgabe: auto)\n"
    "  -h, --hilfe, --help    diese Hilfe zeigen\n"
    "      --version          die Version zeigen\n"
    "\n"
    "Auf einem Terminal erscheint jeder Treffer als \xE2\x80\x9E"
    "ABK \xE2\x80\x93 Beschreibung\xE2\x80\x9C, in eine\n"
    "Pipe als eine Zeile \xE2\x80\x9E"
    "ABK<TAB>Beschreibung\xE2\x80\x9C in UTF-8.\n"
    "Der Katalog: die Datei in TARVISTO_KATALOG, sonst der eigene unter\n"
    "~/.local/share/tarvisto/Einstellungen/Abk\xC3\xBCrzungen.ini, sonst der des Systems.\n"
    "R\xC3\xBC"
    "ckgabewert: 0 gefunden, 1 nichts gefunden, 2 Fehler.\n";

void Complain(const std::string& message) {
    const std::string line = "tarvisto-suche: " + message + "\n";
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
}

std::string Quoted(const std::string& text) {
    return "\xE2\x80\x9E" + text + "\xE2\x80\x9C";
}

// False when the output cannot be written (a reader that went away included).
bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno != EPIPE) Complain("Fehler beim Schreiben der Ausgabe.");
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::size_t TerminalWidth() {
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const long value = std::strtol(columns, nullptr, 10);
        if (value > 0 && value < 10000) return static_cast<std::size_t>(value);
    }
    return kDefaultWidth;
}

// Opens the named catalogue or the one the usual places give; kError after a message.
int OpenCatalogue(const std::string& named, int& fd) {
    const std::string path = named.empty() ? FindCatalogue().path : named;
    switch (OpenCatalogueFile(path, fd)) {
        case CatalogueOpen::Opened:
            return kFound;
        case CatalogueOpen::Missing:
            Complain("Katalog " + Quoted(path) + " nicht gefunden.");
            return kError;
        case CatalogueOpen::NotAFile:
            Complain("Katalog " + Quoted(path) + " ist keine Datei.");
            return kError;
        case CatalogueOpen::Unreadable:
            break;
    }
    Complain("Katalog " + Quoted(path) + " kann nicht gelesen werden.");
    return kError;
}

// A mapped file that shrinks under the scan raises SIGBUS on the lost pages: the scan ends
// there with a message instead of the program.
sigjmp_buf gLostPages;
volatile sig_atomic_t gScanning = 0;

void OnLostPages(int) {
    if (gScanning) siglongjmp(gLostPages, 1);
    std::signal(SIGBUS, SIG_DFL);
    std::raise(SIGBUS);
}

using OnEntry = std::function<void(std::string_view, std::string_view)>;

using Scan = void (*)(std::string_view, std::string_view, const OnEntry&);

// `scan` over the file mapped whole: the bytes are neither copied nor split into lines. False
// when the file could not be read to its end.
bool ScanMapped(int fd, Scan scan, std::string_view pattern, const OnEntry& onEntry) {
    struct stat info;
    if (fstat(fd, &info) != 0) return false;
    if (info.st_size == 0) return true;
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) return false;
    madvise(mapped, size, MADV_SEQUENTIAL);
    std::signal(SIGBUS, OnLostPages);
    bool whole = true;
    if (sigsetjmp(gLostPages, 1) == 0) {
        gScanning = 1;
        scan({static_cast<const char*>(mapped), size}, pattern, onEntry);
    } else {
        whole = false;
    }
    gScanning = 0;
    munmap(mapped, size);
    return whole;
}

struct Match {
    uint64_t at;  // in the store of found texts
    uint32_t abbreviationSize;
    uint32_t descriptionSize;
    MatchRank rank;
};

}  // namespace

// Above the complexity limit until its steps become functions of their own.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        Complain(parsed.error);
        Complain("Hilfe gibt " + Quoted("tarvisto-suche --hilfe") + ".");
        return kError;
    }
    const Options& options = parsed.options;
    if (options.help) return WriteAll(kHelp) ? kFound : kError;
    if (options.version) return WriteAll("tarvisto-suche " TARVISTO_VERSION "\n") ? kFound : kError;
    if (options.words.empty()) {
        Complain("Kein Suchwort angegeben.");
        Complain("Hilfe gibt " + Quoted("tarvisto-suche --hilfe") + ".");
        return kError;
    }

    std::vector<std::string> words;
    bool findable = true;
    for (const std::string& word : options.words) {
        std::string converted;
        // A character the code page has no place for occurs in no catalogue.
        if (!Windows1252FromUtf8(word, converted)) findable = false;
        words.push_back(std::move(converted));
    }
    int fd = -1;
    if (OpenCatalogue(options.catalogue, fd) != kFound) return kError;

    const LookupQuery query = MakeLookupQuery(words, options.exact, options.descriptions);
    std::string found;  // the matching entries' texts, back to back
    std::vector<Match> matches;
    std::string scratch;
    const OnEntry onEntry = [&](std::string_view abbreviation, std::string_view description) {
        if (!EntryMatches(query, abbreviation, description, scratch)) return;
        // Longer texts than 4 GiB would not fit the sizes; they are shown cut.
        abbreviation = abbreviation.substr(0, UINT32_MAX);
        description = description.substr(0, UINT32_MAX);
        matches.push_back({found.size(), static_cast<uint32_t>(abbreviation.size()),
                           static_cast<uint32_t>(description.size()), RankOf(query, abbreviation)});
        found += abbreviation;
        found += description;
    };
    if (findable) {
        // Candidates by the first word; the whole query decides. Only abbreviations can match
        // unless the descriptions are searched too; then the first word without regard to
        // case finds both, except for ÷ and ÿ, whose capitals are no case of theirs.
        Scan scan = ScanForAbbreviations;
        std::string first = options.exact ? query.whole : query.patterns.front();
        if (!query.foldedWords.empty()) {
            scan = ScanForFoldedEntries;
            first = query.foldedWords.front();
        }
        const bool folding = scan == ScanForFoldedEntries;
        bool whole = true;
        if (folding && first.find_first_of("\xF7\xFF") != std::string::npos)
            ReadCatalogueEntries(fd, onEntry);
        else
            whole = ScanMapped(fd, scan, first, onEntry);
        if (!whole) {
            close(fd);
            Complain("Katalog " +
                     Quoted(options.catalogue.empty() ? FindCatalogue().path : options.catalogue) +
                     " kann nicht gelesen werden.");
            return kError;
        }
    }
    close(fd);
    if (matches.empty()) return kNothingFound;

    const bool terminal = isatty(STDOUT_FILENO);
    const bool colour = UseColour(options.colour, terminal, std::getenv("NO_COLOR"));
    const std::size_t width = terminal ? TerminalWidth() : 0;
    const std::vector<std::string> abbreviationPatterns =
        options.exact ? std::vector<std::string>{query.whole} : query.patterns;
    std::string out;
    std::string folded;
    for (const MatchRank rank : {MatchRank::Equal, MatchRank::StartsWith, MatchRank::Contains})
        for (const Match& match : matches) {
            if (match.rank != rank) continue;
            ShownEntry entry;
            entry.abbreviation = std::string_view(found).substr(match.at, match.abbreviationSize);
            entry.description = std::string_view(found).substr(match.at + match.abbreviationSize,
                                                               match.descriptionSize);
            if (colour) {
                entry.abbreviationSpans = FoundSpans(entry.abbreviation, abbreviationPatterns);
                if (!query.foldedWords.empty()) {
                    folded.assign(entry.description);
                    FoldCase(folded);
                    entry.descriptionSpans = FoundSpans(folded, query.foldedWords);
                }
            }
            if (terminal)
                AppendForTerminal(out, entry, width, colour);
            else
                AppendForPipe(out, entry, colour);
            if (out.size() >= kWriteChunk) {
                if (!WriteAll(out)) return kError;
                out.clear();
            }
        }
    if (!WriteAll(out)) return kError;
    return kFound;
}
