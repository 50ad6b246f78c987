// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the unmodified program by tests/e2e/fault_kinds.sh. memmem, which the search
// calls, raises one kind of fault, as a library handed bad data would, when it is asked for one
// of the names below (the search asks for the upper-cased search text); fork, which the
// restart's launch calls, faults once on the program's thread when TARVISTO_FAULT_ON_FORK is
// set. Every
// other call goes on to the C library.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

namespace {

volatile int* volatile nullPointer = nullptr;
volatile int zero = 0;
volatile int minusOne = -1;
volatile int intMin = INT_MIN;
volatile size_t hugeSize = SIZE_MAX / 2;
alignas(8) char bytes[16];
char* volatile oddAddress = bytes + 1;
volatile int sink;
void* volatile pointerSink;

void ReadNull() {
    sink = *nullPointer;
}

void MisalignedWithAlignmentCheck() {
    asm volatile("pushfq; orl $0x40000, (%%rsp); popfq" ::: "cc");
    sink = *reinterpret_cast<volatile int*>(oddAddress);
}

// One kind for each name; false for a name that raises nothing.
bool Raise(std::string_view name) {
    if (name == "CRASH")
        ReadNull();
    else if (name == "ALIGN")
        MisalignedWithAlignmentCheck();
    else if (name == "THROW")
        throw std::runtime_error("thrown by a library");
    else if (name == "NOMEM")
        pointerSink = ::operator new(hugeSize);
    else if (name == "ABORT")
        std::abort();
    else if (name == "IDIV")
        sink = intMin / minusOne;
    else if (name == "DIV0")
        sink = 7 / zero;
    else if (name == "INT21")
        asm volatile("int $0x21");
    else if (name == "HLT")
        asm volatile("hlt");
    else if (name == "UD2")
        asm volatile("ud2");
    else if (name == "INT3")
        asm volatile("int3");
    else
        return false;
    return true;
}

}  // namespace

extern "C" void* memmem(const void* haystack, size_t haystackLength, const void* needle,
                        size_t needleLength) {
    using Memmem = void* (*)(const void*, size_t, const void*, size_t);
    static Memmem next = nullptr;
    // A kind that resumes behind the fault (int3) finds nothing.
    if (Raise({static_cast<const char*>(needle), needleLength})) return nullptr;
    if (next == nullptr) next = reinterpret_cast<Memmem>(dlsym(RTLD_NEXT, "memmem"));
    return next(haystack, haystackLength, needle, needleLength);
}

extern "C" pid_t fork() {
    using Fork = pid_t (*)();
    static Fork next = nullptr;
    // Once, and only on the program's own thread: Qt's D-Bus thread forks to start a session
    // bus, and the report's mail is handed over by a forked process, which must not inherit it.
    if (std::getenv("TARVISTO_FAULT_ON_FORK") != nullptr && gettid() == getpid()) {
        unsetenv("TARVISTO_FAULT_ON_FORK");
        ReadNull();
    }
    if (next == nullptr) next = reinterpret_cast<Fork>(dlsym(RTLD_NEXT, "fork"));
    return next();
}
