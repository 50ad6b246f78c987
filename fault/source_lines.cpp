#include "fault/source_lines.h"

#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <unordered_map>

#include "fault/statement_files.h"
#include "fault/statement_numbers.h"

namespace {

char* debuginfoPath = nullptr;
const Dwfl_Callbacks kCallbacks = {
    .find_elf = dwfl_linux_proc_find_elf,
    .find_debuginfo = dwfl_standard_find_debuginfo,
    .section_address = nullptr,
    .debuginfo_path = &debuginfoPath,
};

class LineTables {
  public:
    uint32_t NumberAt(uint64_t address) {
        if (auto hit = cache_.find(address); hit != cache_.end()) return hit->second;
        const uint32_t number = Look(address);
        cache_.emplace(address, number);
        return number;
    }

  private:
    // The program's code is linked into the executable: only that module can hold our lines,
    // which also spares reading the debug information of every library. Its place never
    // changes, so one report of the modules serves the whole run.
    Dwfl_Module* OwnModuleAt(uint64_t address) {
        if (dwfl_ == nullptr) Report();
        return InOwnModule(address) ? ownModule_ : nullptr;
    }

    bool InOwnModule(uint64_t address) const {
        return ownModule_ != nullptr && address >= ownLow_ && address < ownHigh_;
    }

    void Report() {
        if (dwfl_ == nullptr) dwfl_ = dwfl_begin(&kCallbacks);
        if (dwfl_ == nullptr) return;
        dwfl_report_begin(dwfl_);
        dwfl_linux_proc_report(dwfl_, getpid());
        dwfl_report_end(dwfl_, nullptr, nullptr);
        const auto self = reinterpret_cast<Dwarf_Addr>(&StatementNumberOfFrames);
        ownModule_ = dwfl_addrmodule(dwfl_, self);
        if (ownModule_ != nullptr)
            dwfl_module_info(ownModule_, nullptr, &ownLow_, &ownHigh_, nullptr, nullptr, nullptr,
                             nullptr);
    }

    uint32_t Look(uint64_t address) {
        Dwfl_Module* module = OwnModuleAt(address);
        if (module == nullptr) return 0;
        Dwarf_Addr bias = 0;
        Dwarf_Die* unit = dwfl_module_addrdie(module, address, &bias);
        if (unit == nullptr) return 0;
        const std::string compDir = CompDir(unit);

        if (Dwfl_Line* line = dwfl_module_getsrc(module, address)) {
            int lineNo = 0;
            const char* file = dwfl_lineinfo(line, nullptr, &lineNo, nullptr, nullptr, nullptr);
            if (const uint32_t n = Number(file, lineNo, compDir)) return n;
        }
        // Code inlined from a header or another file: the call sites, innermost first. The
        // scopes at an address jump to an inlined function's own definition after its
        // instance; the scopes of the innermost instance are the chain it is inlined into.
        Dwarf_Die* scopes = nullptr;
        int scopeCount = dwarf_getscopes(unit, address - bias, &scopes);
        if (scopeCount > 0) {
            Dwarf_Die innermost = scopes[0];
            free(scopes);
            scopes = nullptr;
            scopeCount = dwarf_getscopes_die(&innermost, &scopes);
        }
        uint32_t number = 0;
        Dwarf_Files* files = nullptr;
        size_t fileCount = 0;
        if (scopeCount > 0 && dwarf_getsrcfiles(unit, &files, &fileCount) == 0) {
            for (int i = 0; i < scopeCount && number == 0; ++i) {
                if (dwarf_tag(&scopes[i]) != DW_TAG_inlined_subroutine) continue;
                Dwarf_Attribute attribute;
                Dwarf_Word fileIndex = 0, callLine = 0;
                if (dwarf_formudata(dwarf_attr(&scopes[i], DW_AT_call_file, &attribute),
                                    &fileIndex) != 0 ||
                    dwarf_formudata(dwarf_attr(&scopes[i], DW_AT_call_line, &attribute),
                                    &callLine) != 0 ||
                    fileIndex >= fileCount)
                    continue;
                const char* file = dwarf_filesrc(files, fileIndex, nullptr, nullptr);
                number = Number(file, static_cast<int>(callLine), compDir);
            }
        }
        free(scopes);
        return number;
    }

    static std::string CompDir(Dwarf_Die* unit) {
        Dwarf_Attribute attribute;
        const char* dir = dwarf_formstring(dwarf_attr(unit, DW_AT_comp_dir, &attribute));
        return dir != nullptr ? dir : "";
    }

    static uint32_t Number(const char* file, int line, const std::string& compDir) {
        if (file == nullptr || line <= 0) return 0;
        const std::string own = OwnRelativePath(kOwnSourceFiles, file, compDir);
        // The guards only pass a unit on: the statement is the one that handed it over.
        if (own.empty() || own == "fault/guard.cpp" || own == "fault/guard.h") return 0;
        return StatementNumber(kOwnSourceFiles, own, static_cast<uint32_t>(line));
    }

    Dwfl* dwfl_ = nullptr;
    Dwfl_Module* ownModule_ = nullptr;
    Dwarf_Addr ownLow_ = 0;
    Dwarf_Addr ownHigh_ = 0;
    std::unordered_map<uint64_t, uint32_t> cache_;
};

LineTables& Tables() {
    static LineTables tables;
    return tables;
}

}  // namespace

uint32_t StatementNumberOfFrames(const uint64_t* addresses, int count, bool firstIsFaultAddress) {
    for (int i = 0; i < count; ++i) {
        const uint64_t address = addresses[i];
        if (address == 0) continue;
        const uint64_t lookup = i == 0 && firstIsFaultAddress ? address : address - 1;
        if (const uint32_t number = Tables().NumberAt(lookup)) return number;
    }
    return 0;
}
