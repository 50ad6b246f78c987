// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows exception codes the fault trap reports, and how a signal maps onto them.
#pragma once
#include <cstdint>
#include <string_view>

inline constexpr uint32_t kCodeNoFault = 0x00000000;
inline constexpr uint32_t kCodeDatatypeMisalignment = 0x80000002;
inline constexpr uint32_t kCodeBreakpoint = 0x80000003;
inline constexpr uint32_t kCodeSingleStep = 0x80000004;
inline constexpr uint32_t kCodeAccessViolation = 0xC0000005;
inline constexpr uint32_t kCodeInPageError = 0xC0000006;
inline constexpr uint32_t kCodeIllegalInstruction = 0xC000001D;
inline constexpr uint32_t kCodeArrayBoundsExceeded = 0xC000008C;
inline constexpr uint32_t kCodeFloatDenormalOperand = 0xC000008D;
inline constexpr uint32_t kCodeFloatDivideByZero = 0xC000008E;
inline constexpr uint32_t kCodeFloatInexactResult = 0xC000008F;
inline constexpr uint32_t kCodeFloatInvalidOperation = 0xC0000090;
inline constexpr uint32_t kCodeFloatOverflow = 0xC0000091;
inline constexpr uint32_t kCodeFloatStackCheck = 0xC0000092;
inline constexpr uint32_t kCodeFloatUnderflow = 0xC0000093;
inline constexpr uint32_t kCodeIntegerDivideByZero = 0xC0000094;
inline constexpr uint32_t kCodeIntegerOverflow = 0xC0000095;
inline constexpr uint32_t kCodePrivilegedInstruction = 0xC0000096;
inline constexpr uint32_t kCodeStackOverflow = 0xC00000FD;
// A fault signal sent by a process rather than raised by the processor: an application-defined
// code (customer bit set) that carries the signal number.
inline constexpr uint32_t kCodeSentSignalBase = 0xE0000000;

// The English text for a code; "UNKNOWN Error" for a code the table does not hold.
std::string_view DescribeFaultCode(uint32_t code);

// What the handler learnt about one fault, in plain numbers.
struct FaultFacts {
    int signal = 0;
    int signalCode = 0;    // si_code
    uint64_t address = 0;  // si_addr
    uint64_t stackPointer = 0;
    uint64_t trapNumber = 0;   // the processor's exception vector
    uint32_t x87Status = 0;    // status word, for x87 faults (vector 16)
    uint32_t x87Control = 0;   // control word
    uint32_t simdControl = 0;  // MXCSR, for SSE faults (vector 19)
    // Lowest address the faulting thread's stack may grow to; 0 when unknown.
    uint64_t stackLimit = 0;
    // The instruction at the fault address is a privileged one (decoded by the caller).
    bool privilegedInstruction = false;
    // A divide error came from a division whose divisor is not zero: the quotient overflowed.
    bool divisorNonZero = false;
};

// The Windows code for a fault, as the system of that family would have reported it.
uint32_t FaultCodeFor(const FaultFacts& facts);
