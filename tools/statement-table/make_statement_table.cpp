// SPDX-License-Identifier: GPL-3.0-or-later
// Build step: reads the line tables of a linked executable and writes the section that maps its
// code to the statement numbers of the program's own files.
//
//   make_statement_table ROOT FILES EXECUTABLE OUTPUT
//
// FILES: the layout of the own files that tools/statement-line wrote for the build.
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fault/statement_numbers.h"
#include "statement_ranges.h"

namespace {

// The layout tools/statement-line wrote for the build.
std::string ReadText(const char* path) {
    // A file that cannot be opened gives an empty string; main checks the parsed layout's count
    // instead of the stream.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// An inlined call's code, with the number of its innermost call site in the own files.
struct InlinedRange {
    // The range is half open: high is the first address after the code.
    Dwarf_Addr low;
    Dwarf_Addr high;
    // 0 when neither this call nor an enclosing inlined one has a call site in the own files.
    uint32_t number;
    // 1 for an outermost inlined call, one more for each level inside it; the deepest range wins
    // at an address.
    int depth;
};

// Turns one compilation unit into code pieces. CollectInlined gathers the inlined ranges,
// InlinedSteps flattens them into steps_, and AddInlinedPieces consults those for line rows
// outside the own files. AddPieces is meant to run once per object, since inlined_ is not cleared.
// The entry and the file table are only referred to, so both must outlive the object.
class Unit {
  public:
    Unit(Dwarf_Die* die, const StatementFileTable& own) : die_(die), own_(own) {
        Dwarf_Attribute attribute;
        const char* dir = dwarf_formstring(dwarf_attr(die, DW_AT_comp_dir, &attribute));
        compDir_ = dir != nullptr ? dir : "";
        // Without a file list CallSiteNumber returns 0, while the line rows can still be used.
        if (dwarf_getsrcfiles(die, &files_, &fileCount_) != 0) files_ = nullptr;
    }

    void AddPieces(std::vector<CodePiece>& pieces) {
        // Both steps must come before the row loop, which looks addresses up in steps_.
        CollectInlined(die_, 0, 0);
        InlinedSteps();
        Dwarf_Lines* lines = nullptr;
        size_t count = 0;
        if (dwarf_getsrclines(die_, &lines, &count) != 0) return;
        // A row has no length of its own: its code reaches to the next row's address, so the last
        // row only serves as an end.
        for (size_t i = 0; i + 1 < count; ++i) {
            Dwarf_Line* line = dwarf_onesrcline(lines, i);
            Dwarf_Line* next = dwarf_onesrcline(lines, i + 1);
            bool endsSequence = false;
            Dwarf_Addr start = 0, end = 0;
            // An end-of-sequence row marks where code stops, so the gap after it must not become a
            // piece. Rows that share an address with their successor cover no bytes.
            if (dwarf_lineendsequence(line, &endsSequence) != 0 || endsSequence ||
                dwarf_lineaddr(line, &start) != 0 || dwarf_lineaddr(next, &end) != 0 ||
                end <= start)
                continue;
            // Stays 0 if the line cannot be read, which Number answers with 0.
            int lineNo = 0;
            dwarf_lineno(line, &lineNo);
            const char* file = dwarf_linesrc(line, nullptr, nullptr);
            const uint32_t number = Number(file, lineNo);
            // A line of the own files names the statement itself; code inlined from elsewhere
            // takes the innermost call site in them.
            if (number != 0)
                pieces.push_back({start, end, number});
            else
                AddInlinedPieces(start, end, pieces);
        }
    }

  private:
    uint32_t Number(const char* file, int line) const {
        if (file == nullptr || line <= 0) return 0;
        return StatementNumberOfPlace(own_, file, static_cast<uint32_t>(line), compDir_);
    }

    // Walks the tree of entries depth first. outerNumber carries the nearest enclosing call site
    // found in the own files down to calls that have none themselves.
    void CollectInlined(Dwarf_Die* parent, uint32_t outerNumber, int depth) {
        Dwarf_Die child;
        if (dwarf_child(parent, &child) != 0) return;
        do {
            const int tag = dwarf_tag(&child);
            if (tag == DW_TAG_inlined_subroutine) {
                uint32_t number = CallSiteNumber(&child);
                if (number == 0) number = outerNumber;
                Dwarf_Addr base = 0, low = 0, high = 0;
                // dwarf_ranges returns the offset to continue from, 0 after the last range and a
                // negative value on error, so either of the latter ends the loop.
                for (ptrdiff_t at = 0; (at = dwarf_ranges(&child, at, &base, &low, &high)) > 0;)
                    if (high > low) inlined_.push_back({low, high, number, depth + 1});
                CollectInlined(&child, number, depth + 1);
            } else {
                // A function entry begins a new chain of calls, so no number is handed into it;
                // other entries, such as lexical blocks, pass the outer one through.
                CollectInlined(&child, tag == DW_TAG_subprogram ? 0 : outerNumber, depth);
            }
        } while (dwarf_siblingof(&child, &child) == 0);
    }

    uint32_t CallSiteNumber(Dwarf_Die* die) const {
        Dwarf_Attribute attribute;
        Dwarf_Word fileIndex = 0, line = 0;
        if (files_ == nullptr ||
            dwarf_formudata(dwarf_attr(die, DW_AT_call_file, &attribute), &fileIndex) != 0 ||
            dwarf_formudata(dwarf_attr(die, DW_AT_call_line, &attribute), &line) != 0 ||
            fileIndex >= fileCount_)
            return 0;
        return Number(dwarf_filesrc(files_, fileIndex, nullptr, nullptr), static_cast<int>(line));
    }

    // The innermost inlined call at each address, as steps: from each key up to the next one.
    void InlinedSteps() {
        struct Event {
            Dwarf_Addr at;
            bool opens;
            size_t index;
        };
        std::vector<Event> events;
        for (size_t i = 0; i < inlined_.size(); ++i) {
            events.push_back({inlined_[i].low, true, i});
            events.push_back({inlined_[i].high, false, i});
        }
        // Ranges are never empty, so each one's opening sorts before its closing and where[index]
        // is set by the time it is erased.
        std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.at != b.at ? a.at < b.at : (!a.opens && b.opens);
        });
        // Keyed by depth, so the last element is the innermost open range. Several ranges can be
        // open at one depth, which is why it is a multimap.
        std::multimap<int, size_t> open;
        std::vector<std::multimap<int, size_t>::iterator> where(inlined_.size());
        for (size_t i = 0; i < events.size();) {
            const Dwarf_Addr at = events[i].at;
            for (; i < events.size() && events[i].at == at; ++i) {
                const size_t index = events[i].index;
                if (events[i].opens)
                    where[index] = open.emplace(inlined_[index].depth, index);
                else
                    open.erase(where[index]);
            }
            // Recorded once all events at the address are applied. With 0x10 to 0x40 as number 5
            // and 0x20 to 0x30 nested in it as number 7, the steps are 0x10: 5, 0x20: 7, 0x30: 5,
            // 0x40: 0.
            steps_[at] = open.empty() ? 0 : inlined_[std::prev(open.end())->second].number;
        }
    }

    // Cuts a row at the steps inside it. With the steps 0x10: 5, 0x20: 7, 0x30: 5, 0x40: 0, a row
    // from 0x18 to 0x38 gives 0x18 to 0x20 as 5, 0x20 to 0x30 as 7 and 0x30 to 0x38 as 5.
    void AddInlinedPieces(Dwarf_Addr start, Dwarf_Addr end, std::vector<CodePiece>& pieces) {
        auto step = steps_.upper_bound(start);
        if (step == steps_.begin()) return;
        // upper_bound finds the first key above start; the one before it is the step in force at
        // start.
        --step;
        for (Dwarf_Addr from = start; from < end && step != steps_.end();) {
            const auto next = std::next(step);
            const Dwarf_Addr to = next == steps_.end() ? end : std::min(end, next->first);
            if (step->second != 0 && to > from) pieces.push_back({from, to, step->second});
            from = to;
            step = next;
        }
    }

    Dwarf_Die* die_;
    const StatementFileTable& own_;
    std::string compDir_;
    Dwarf_Files* files_ = nullptr;
    size_t fileCount_ = 0;
    std::vector<InlinedRange> inlined_;
    std::map<Dwarf_Addr, uint32_t> steps_;
};

// The address the ELF header is loaded at, as linked: the run-time table is relative to it.
bool LinkedBase(Elf* elf, uint64_t& base) {
    size_t count = 0;
    if (elf_getphdrnum(elf, &count) != 0) return false;
    for (size_t i = 0; i < count; ++i) {
        GElf_Phdr header;
        if (gelf_getphdr(elf, static_cast<int>(i), &header) != nullptr &&
            header.p_type == PT_LOAD && header.p_offset == 0) {
            // 0 is a valid base, as in a position-independent executable, so success is reported
            // separately.
            base = header.p_vaddr;
            return true;
        }
    }
    return false;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "make_statement_table: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return Fail("usage: make_statement_table ROOT FILES EXECUTABLE OUTPUT");
    const StatementLayout own(ReadText(argv[2]), argv[1]);
    if (own.Table().count == 0) return Fail(std::string("cannot read ") + argv[2]);
    const int fd = open(argv[3], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(std::string("cannot open ") + argv[3]);
    Dwarf* dwarf = dwarf_begin(fd, DWARF_C_READ);
    if (dwarf == nullptr)
        return Fail(std::string(argv[3]) + " has no line tables (built without -g?)");
    uint64_t base = 0;
    if (!LinkedBase(dwarf_getelf(dwarf), base)) return Fail("no loaded ELF header");

    std::vector<CodePiece> pieces;
    Dwarf_CU* unit = nullptr;
    Dwarf_Die die;
    uint8_t unitType = 0;
    // A nonzero result means either the end of the units or an error; both stop the loop.
    while (dwarf_get_units(dwarf, unit, &unit, nullptr, &unitType, &die, nullptr) == 0)
        if (unitType == DW_UT_compile || unitType == DW_UT_partial)
            Unit(&die, own.Table()).AddPieces(pieces);
    // The pieces hold plain numbers, so nothing needs the debug data from here on.
    dwarf_end(dwarf);
    close(fd);

    const std::vector<StatementRange> ranges = RangesOfPieces(std::move(pieces), base);
    // Also reached when RangesOfPieces gives up because an address does not fit into 32 bits from
    // the base.
    if (ranges.empty()) return Fail(std::string(argv[3]) + ": no code of the own files found");
    StatementTableHeader header{};
    std::copy(std::begin(kStatementTableMagic), std::end(kStatementTableMagic), header.magic);
    header.count = static_cast<uint32_t>(ranges.size());
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    // Header and ranges are written as they lie in memory, so the byte order is that of the
    // machine running this tool.
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(ranges.data()),
              static_cast<std::streamsize>(ranges.size() * sizeof(StatementRange)));
    return out ? 0 : Fail(std::string("cannot write ") + argv[4]);
}
