// SPDX-License-Identifier: GPL-3.0-or-later
#include "suchdienst/search_store.h"

#include <unistd.h>

#include <charconv>

#include "catalogue/catalogue_place.h"
#include "catalogue/column_search.h"
#include "catalogue/windows1252_text.h"

namespace {

// Descriptions are cut for the desktops' one-line views.
constexpr std::size_t kLongestShownDescription = 500;

// FNV-1a over the place and the file's stamp.
uint64_t ReadingOf(const std::string& path, const FileStamp& stamp) {
    // Changing these constants or the order of what is mixed in changes every reading, and ids
    // given out by an earlier start would then name nothing.
    uint64_t hash = 14695981039346656037ULL;
    auto mix = [&hash](const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= static_cast<const unsigned char*>(data)[i];
            hash *= 1099511628211ULL;
        }
    };
    // The place goes in as well, so the same stamp under another path gives another reading.
    mix(path.data(), path.size());
    // The fields are gathered as plain 64-bit values, so that no padding bytes of the struct,
    // whose content is not fixed, get into the hash.
    const uint64_t fields[] = {stamp.device, stamp.inode, stamp.size,
                               static_cast<uint64_t>(stamp.seconds),
                               static_cast<uint64_t>(stamp.nanoseconds)};
    mix(fields, sizeof fields);
    // Ids stay short: 40 bits are plenty to tell readings apart.
    return hash >> 24;
}

// Takes decimal digits only, up to the end of the text: "12x", "-1" and " 1" fail. Twenty digits
// are the longest a 64-bit number can have; one that is still too large fails with from_chars'
// range error.
bool ParseNumber(std::string_view text, uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "READING.ROW", as IdOf writes them.
bool ParseId(std::string_view id, uint64_t& reading, uint64_t& row) {
    // The first dot splits the id: "12.3" is reading 12, row 3, while "12.3.4" fails because "3.4"
    // is no number.
    const std::size_t dot = id.find('.');
    return dot != std::string_view::npos && ParseNumber(id.substr(0, dot), reading) &&
           ParseNumber(id.substr(dot + 1), row);
}

}  // namespace

// Goes on to read unless the place and the stamp are as before, or the file is still absent and no
// rows are held. A file that vanished while rows are held is therefore replaced by empty columns.
void SearchStore::Refresh() {
    const std::string path = FindCatalogue().path;
    FileStamp stamp;
    const bool present = StampOfPath(path, stamp);
    if (loaded_ && path == path_ && present && stamp == stamp_) return;
    if (loaded_ && path == path_ && !present && columns_.Rows() == 0) return;
    CatalogueColumns columns;
    int fd = -1;
    if (OpenCatalogueFile(path, fd) == CatalogueOpen::Opened) {
        // Taken again from the open file, since the path may name another file by now, and before
        // the reading, so that a change during it shows as a different stamp at the next call.
        stamp = StampOf(fd);
        columns = ReadCatalogueColumns(fd);
        close(fd);
    }
    Use(std::move(columns), ReadingOf(path, stamp));
    path_ = path;
    stamp_ = stamp;
}

// Leaves path_ and stamp_ alone; Refresh sets them afterwards, as they describe a file and not
// these columns.
void SearchStore::Use(CatalogueColumns columns, uint64_t reading) {
    columns_ = std::move(columns);
    loaded_ = true;
    reading_ = reading;
}

std::optional<LookupQuery> SearchStore::Query(const std::vector<std::string>& terms) const {
    std::vector<std::string> words;
    for (const std::string& term : terms) {
        std::string word;
        // All terms must occur, so one that the catalogue's code page cannot hold, such as "Ω",
        // rules out every match.
        if (!Windows1252FromUtf8(term, word)) return std::nullopt;
        words.push_back(std::move(word));
    }
    return MakeLookupQuery(words);
}

// Reading 12 and row 3 give "12.3". Even two numbers of full length make 31 characters, well below
// kLongestId.
std::string SearchStore::IdOf(uint32_t row) const {
    return std::to_string(reading_) + "." + std::to_string(row);
}

// The description is cut while it still has one byte per character; a cut after the conversion
// could split a UTF-8 sequence.
FoundEntry SearchStore::EntryOf(uint32_t row, MatchRank rank) const {
    return {IdOf(row), Utf8FromWindows1252(columns_.Abbreviation(row)),
            Utf8FromWindows1252(columns_.Description(row).substr(0, kLongestShownDescription)),
            rank};
}

std::vector<std::string> SearchStore::Search(const std::vector<std::string>& terms) const {
    std::vector<std::string> ids;
    const std::optional<LookupQuery> query = Query(terms);
    if (!query) return ids;
    // Narrow takes a list of kMostResults ids as possibly cut, so both must keep to the same
    // limit.
    for (const uint32_t row : FindInColumns(columns_, *query, kMostResults).Rows())
        ids.push_back(IdOf(row));
    return ids;
}

std::vector<std::string> SearchStore::Narrow(const std::vector<std::string>& previous,
                                             const std::vector<std::string>& terms) const {
    // A full earlier answer may have left out matches that the narrower terms now rank in.
    if (previous.size() >= kMostResults) return Search(terms);
    const std::optional<LookupQuery> query = Query(terms);
    if (!query) return {};
    std::vector<uint32_t> rows;
    for (const std::string& id : previous) {
        uint64_t reading, row;
        // A malformed id is passed over and the others still count.
        if (!ParseId(id, reading, row)) continue;
        // Ids of an earlier reading say nothing about the rows now: search again.
        if (reading != reading_) return Search(terms);
        // Checked in 64 bits before the cast, which would turn row 4294967296 into row 0.
        if (row < columns_.Rows()) rows.push_back(static_cast<uint32_t>(row));
    }
    std::vector<std::string> ids;
    for (const uint32_t row : FindAmongRows(columns_, *query, rows, kMostResults).Rows())
        ids.push_back(IdOf(row));
    return ids;
}

std::vector<FoundEntry> SearchStore::Match(const std::string& text) const {
    std::vector<FoundEntry> found;
    const std::optional<LookupQuery> query = Query(SplitWords(text));
    if (!query) return found;
    for (const auto& [row, rank] : FindInColumns(columns_, *query, kMostResults).RankedList())
        found.push_back(EntryOf(row, rank));
    return found;
}

std::optional<FoundEntry> SearchStore::Entry(const std::string& id) const {
    uint64_t reading, row;
    if (!ParseId(id, reading, row) || reading != reading_ || row >= columns_.Rows())
        return std::nullopt;
    // There is no query here to rank by, so the rank is a fixed value that says nothing about a
    // match.
    return EntryOf(static_cast<uint32_t>(row), MatchRank::Contains);
}

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no certain content, so it is emptied before the next word.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}
