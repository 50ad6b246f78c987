// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault_sites.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <QString>
#include <QtGlobal>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

#include "fault/fault_trap.h"
#include "statement_marks.h"

namespace sites {

namespace {

// Volatile, so that the compiler can neither prove the faults nor drop them.
volatile int sink;
volatile double doubleSink;
void* volatile pointerSink;
// Both the pointer and its target are volatile: the pointer is loaded anew at each use, so the
// compiler cannot assume null, and the access itself is kept.
volatile int* volatile nullPointer = nullptr;
// Not a canonical x86-64 address, so the processor raises a general protection fault instead of a
// page fault.
volatile int* volatile nonCanonical = reinterpret_cast<volatile int*>(0x8000000000000000ull);
volatile int* volatile readOnlyPage;
volatile int* volatile beyondFileEnd;
void (*volatile nullFunction)() = nullptr;
void (*volatile dataFunction)();
// Not null, so a check for null lets it pass, but in the first page, which is normally not mapped.
const char* volatile badPointer = reinterpret_cast<const char*>(16);
volatile int zero = 0;
volatile int minusOne = -1;
volatile int intMin = INT_MIN;
// Not reached before the stack is used up; it only keeps the recursion from looking endless to the
// compiler.
volatile int recursionLimit = INT_MAX;
volatile double zeroDouble = 0.0;
volatile double oneDouble = 1.0;
volatile double threeDouble = 3.0;
volatile double hugeDouble = DBL_MAX;
// Its square, 1e-400, is too small for a double, which makes the underflow.
volatile double tinyDouble = 1e-200;
volatile double denormalDouble = 1e-310;
alignas(8) char alignedBytes[16];
// One byte past an aligned start, so an int read from here is certain to be misaligned.
const char* volatile oddAddress = alignedBytes + 1;
volatile size_t hugeSize = SIZE_MAX / 2;
volatile size_t pastTheEnd = 1;

void* MapPage(int protection) {
    return mmap(nullptr, 4096, protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

// Old flags are cleared first, because an x87 exception that is already flagged would fire as soon
// as it is unmasked. Nothing here sets the masks again.
void UnmaskFloat(int exceptions) {
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(exceptions);
}

}  // namespace

// Must run before WriteReadOnly, ExecuteData and ReadBeyondFileEnd, whose pointers are null until
// then.
void Prepare() {
    readOnlyPage = static_cast<volatile int*>(MapPage(PROT_READ));
    // Readable and writable but not executable, so calling into it faults on the instruction
    // fetch.
    dataFunction = reinterpret_cast<void (*)()>(MapPage(PROT_READ | PROT_WRITE));
    // A shared mapping of a file cut short after mapping: reading it raises SIGBUS.
    char name[] = "/tmp/fault-sites-XXXXXX";
    const int fd = mkstemp(name);
    // The name can go at once: the open descriptor, and later the mapping, keep the file alive.
    unlink(name);
    if (ftruncate(fd, 4096) == 0) {
        void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
        beyondFileEnd = static_cast<volatile int*>(page);
        // With the length back at 0 the whole page lies beyond the end. If cutting fails, the
        // pointer is cleared so that the site does not quietly read a valid page.
        if (ftruncate(fd, 0) != 0) beyondFileEnd = nullptr;
    }
    close(fd);
}

void ReadNull() {
    sink = *nullPointer;  // @null-read
}

void WriteNull() {
    *nullPointer = 1;  // @null-write
}

void WriteReadOnly() {
    *readOnlyPage = 1;  // @read-only-write
}

void ReadNonCanonical() {
    sink = *nonCanonical;  // @non-canonical
}

void CallNull() {
    nullFunction();  // @null-call
}

void ExecuteData() {
    dataFunction();  // @execute-data
}

// Each level takes at least the 512 bytes of its volatile frame, so a stack of 8 MiB ends within
// 16384 levels. The addition after the inner call keeps the compiler from turning the recursion
// into a loop.
int Recurse(int depth) {  // @recursion-begin
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= recursionLimit) return frame[0];
    return Recurse(depth + 1) + frame[0];
}  // @recursion-end

void DivideByZero() {
    sink = 7 / zero;  // @divide-by-zero
}

void DivideOverflow() {
    // The quotient 2147483648 does not fit an int. The processor raises the same fault as for a
    // zero divisor.
    sink = intMin / minusOne;  // @divide-overflow
}

void DivideOverflowInMemory() {
    // cltd extends the sign of eax into edx, the upper half of the dividend. The "m" operand
    // forces the divisor to be read from memory.
    asm volatile("cltd; idivl %1" ::"a"(intMin), "m"(minusOne) : "edx", "cc");  // @idiv-memory
}

void DivideByZeroInMemory() {
    asm volatile("cltd; idivl %1" ::"a"(7), "m"(zero) : "edx", "cc");  // @div0-memory
}

void MisalignedWithAlignmentCheck() {
    // Sets the alignment check flag, bit 18 of the flags register. It stays set after this
    // function unless something clears it.
    asm volatile("pushfq; orl $0x40000, (%%rsp); popfq" ::: "cc");
    sink = *reinterpret_cast<const volatile int*>(oddAddress);  // @misaligned
}

void Abort() {
    std::abort();  // @abort
}

void QtFatal() {
    qFatal("a fatal toolkit message");  // @qfatal
}

void Terminate() {
    std::terminate();  // @terminate
}

void ThrowRuntimeError() {
    throw std::runtime_error("escapes the unit");  // @throw
}

void LibraryThrowsOutOfRange() {
    sink = std::string("x").at(pastTheEnd);  // @out-of-range
}

void LibraryThrowsBadAlloc() {
    pointerSink = ::operator new(hugeSize);  // @bad-alloc
}

// Called through a volatile pointer, so that the compiler cannot see that the noexcept function
// below always throws.
void (*volatile thrower)() = ThrowRuntimeError;

void ThrowThroughNoexcept() noexcept {
    thrower();
}

bool ThrowAndCatch() {
    try {
        ThrowRuntimeError();
    } catch (const std::runtime_error&) {
        return true;
    }
    return false;
}

void Ud2() {
    asm volatile("ud2");  // @ud2
}

// The instructions from here to WriteMsr are refused in user mode without I/O rights before they
// take effect, so their operands do not matter.
void Hlt() {
    asm volatile("hlt");  // @hlt
}

void Cli() {
    asm volatile("cli");  // @cli
}

void Sti() {
    asm volatile("sti");  // @sti
}

void InPort() {
    asm volatile("inb $0x80, %%al" ::: "rax");  // @in
}

void OutPort() {
    asm volatile("outb %%al, $0x80" ::: "memory");  // @out
}

void InString() {
    asm volatile("insb" ::: "memory");  // @ins
}

void OutString() {
    asm volatile("outsb" ::: "memory");  // @outs
}

void MoveFromCr0() {
    asm volatile("mov %%cr0, %%rax" ::: "rax");  // @mov-cr0
}

void WriteMsr() {
    asm volatile("wrmsr");  // @wrmsr
}

void SoftwareInterrupt() {
    asm volatile("int $0x21");  // @int-0x21
}

void Int3() {
    asm volatile("int3");  // @int3
}

void TraceFlag() {
    // Sets the trap flag, 0x100. The trap comes after the instruction that follows popfq, so the
    // nops keep it inside this statement.
    asm volatile("pushfq; orq $0x100, (%%rsp); popfq; nop; nop" ::: "cc");  // @trace
}

void FloatDivideByZero() {
    UnmaskFloat(FE_DIVBYZERO);
    doubleSink = oneDouble / zeroDouble;  // @float-divide
}

void FloatInexact() {
    UnmaskFloat(FE_INEXACT);
    doubleSink = oneDouble / threeDouble;  // @float-inexact
}

void FloatInvalid() {
    UnmaskFloat(FE_INVALID);
    doubleSink = zeroDouble / zeroDouble;  // @float-invalid
}

void FloatOverflow() {
    UnmaskFloat(FE_OVERFLOW);
    doubleSink = hugeDouble * hugeDouble;  // @float-overflow
}

void FloatUnderflow() {
    UnmaskFloat(FE_UNDERFLOW);
    doubleSink = tinyDouble * tinyDouble;  // @float-underflow
}

void FloatDenormal() {
    // The standard floating-point functions have no denormal operand exception, so its mask is
    // cleared directly in the SSE control register.
    feclearexcept(FE_ALL_EXCEPT);
    _mm_setcsr(_mm_getcsr() & ~0x100u);       // the denormal-operand mask
    doubleSink = denormalDouble * oneDouble;  // @float-denormal
}

void X87DivideByZero() {
    const uint16_t control = 0x37B;  // zero divide unmasked
    const double d = zeroDouble;
    // The x87 reports an exception only at the next waiting instruction; fwait makes that happen
    // here.
    asm volatile("fninit; fldcw %0; fld1; fdivl %1; fwait" ::"m"(control), "m"(d));  // @x87-divide
}

void X87StackOverflow() {
    const uint16_t control = 0x37E;  // invalid operation unmasked
    // The register stack holds eight values, so the ninth fld1 overflows it.
    asm volatile("fninit; fldcw %0; .rept 9; fld1; .endr; fwait" ::"m"(control));  // @x87-stack
}

void ReadBeyondFileEnd() {
    sink = *beyondFileEnd;  // @bus
}

void RaiseSegv() {
    raise(SIGSEGV);  // @raise
}

void QtConversion() {
    sink = static_cast<int>(QString::fromLatin1(badPointer, 64).size());  // @qt
}

void LibcMemmem() {
    pointerSink = memmem(badPointer, 4096, "needle", 6);  // @memmem
}

void HeaderInlineFind() {
    // The search may be inlined from a library header, but the marked line is this one.
    sink = static_cast<int>(std::string_view(badPointer, 100).find('x'));  // @header-inline
}

uint32_t Marked(std::string_view name) {
    // __FILE__ has to name the file with the marks, so this function must stay in it.
    return MarkedStatement(__FILE__, name);
}

}  // namespace sites
