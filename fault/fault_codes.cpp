// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/fault_codes.h"

#include <csignal>

namespace {

struct Description {
    uint32_t code;
    std::string_view text;
};

// These are the system's own texts, spellings and blanks included.
constexpr Description kDescriptions[] = {
    {kCodeNoFault, "No Error"},
    {kCodeBreakpoint, "BREAKPOINT A breakpoint was encountered."},
    {kCodeSingleStep,
     "SINGLE_STEP The CPU has signalled that one instruction has been executed.Only of interest "
     "to Debuggers"},
    {kCodeAccessViolation,
     "An attemped read or write to/from an address to which that process isn't allowed"},
    {0xC0000008,
     "INVALID_HANDLE The API call was passed a handle to a kernel object which was invalid "
     "-usually because that handle has already been closed."},
    {kCodeIllegalInstruction,
     "Try to execute an invalid instruction -such as MMX opcodes on a non MMX system"},
    {0xC0000025,
     "The exception filter returned EXCEPTION_CONTINUE_EXCEPTION when the exception raised "
     "isn't restartable"},
    {0xC0000026,
     "INVALID_DISPOSITION Whatever number the exception filter returned, it wasn't a value the "
     "OS knows about."},
    {kCodeFloatDenormalOperand,
     "FLOAT_DENORMAL_OPERAND One of the operands in a floating-point operation is too small to "
     "be represented in a floating-point value."},
    {kCodeFloatDivideByZero,
     "FLOAT_DIVIDE_BY_ZERO The thread tried to divide a floating-point value by zero."},
    {kCodeFloatInexactResult,
     "FLOAT_INEXACT_RESULT The accuracy of the last floating point operation is worse than "
     "usual as it is impossible to represent in the float accurately,"},
    {kCodeFloatInvalidOperation, "FLOAT_INVALID_OPERATION Any other floating-point exception."},
    {kCodeFloatOverflow, "FLOAT_OVERFLOW The result was too big to represent"},
    {kCodeFloatStackCheck,
     "FLOAT_STACK_CHECK A floating point stack overflowed or underflow. This related to the "
     "baroque design of the floating point unit."},
    {kCodeFloatUnderflow, "FLT_UNDERFLOW The result was too small to represent"},
    {kCodeIntegerDivideByZero, "Attempted division by zero"},
    {kCodePrivilegedInstruction,
     "The instruction is not allowed in the current ring (inport, outport & control register "
     "manipulation usually)"},
    {kCodeStackOverflow,
     "Stack overflow.Can occur during errant recursion, or when a function creates a "
     "particularly large array on the stack."},
    {0xC000013A, "CONTROL_C_EXIT Lets the debugger know the user hit Ctrl-C. "},
    {0xC0000142, "EXCEPTION_DLL_Initialisation_Failure raised when DllMain() returns false (?)"},
};

constexpr uint64_t kStackSlack = 1 << 20;   // the kernel's guard gap below a stack
constexpr uint64_t kStackReach = 64 << 10;  // how far one frame may reach past the limit

// Processor exception vectors.
constexpr uint64_t kVectorX87 = 16;
constexpr uint64_t kVectorSimd = 19;

// x87 and SSE exception flags share one layout: invalid, denormal, zero divide, overflow,
// underflow, precision; the x87 status word adds the stack fault bit.
constexpr uint32_t kInvalid = 0x01, kDenormal = 0x02, kZeroDivide = 0x04, kOverflow = 0x08,
                   kUnderflow = 0x10, kPrecision = 0x20, kX87StackFault = 0x40;

uint32_t FloatCodeFromFlags(uint32_t raised, bool stackFault) {
    if (raised & kInvalid) return stackFault ? kCodeFloatStackCheck : kCodeFloatInvalidOperation;
    if (raised & kZeroDivide) return kCodeFloatDivideByZero;
    if (raised & kOverflow) return kCodeFloatOverflow;
    if (raised & kUnderflow) return kCodeFloatUnderflow;
    if (raised & kDenormal) return kCodeFloatDenormalOperand;
    if (raised & kPrecision) return kCodeFloatInexactResult;
    return kCodeNoFault;
}

uint32_t FloatCodeFromSignalCode(int signalCode) {
    switch (signalCode) {
        case FPE_FLTDIV:
            return kCodeFloatDivideByZero;
        case FPE_FLTOVF:
            return kCodeFloatOverflow;
        case FPE_FLTUND:
            return kCodeFloatUnderflow;
        case FPE_FLTRES:
            return kCodeFloatInexactResult;
        case FPE_FLTINV:
            return kCodeFloatInvalidOperation;
        case FPE_FLTSUB:
            return kCodeArrayBoundsExceeded;
        default:
            return kCodeFloatInvalidOperation;
    }
}

uint32_t ArithmeticCode(const FaultFacts& f) {
    if (f.signalCode == FPE_INTDIV)
        return f.divisorNonZero ? kCodeIntegerOverflow : kCodeIntegerDivideByZero;
    if (f.signalCode == FPE_INTOVF) return kCodeIntegerOverflow;
    // The kernel folds denormal into underflow and loses the stack fault: the saved status
    // words still tell them apart.
    uint32_t code = kCodeNoFault;
    if (f.trapNumber == kVectorX87) {
        const uint32_t raised = f.x87Status & ~f.x87Control & 0x3F;
        code = FloatCodeFromFlags(raised, f.x87Status & kX87StackFault);
    } else if (f.trapNumber == kVectorSimd) {
        const uint32_t raised = f.simdControl & ~(f.simdControl >> 7) & 0x3F;
        code = FloatCodeFromFlags(raised, false);
    }
    return code != kCodeNoFault ? code : FloatCodeFromSignalCode(f.signalCode);
}

bool IsStackOverflow(const FaultFacts& f) {
    if (f.stackLimit == 0) return false;
    const uint64_t lowest = f.stackLimit > kStackSlack ? f.stackLimit - kStackSlack : 0;
    const uint64_t highest = f.stackLimit + kStackReach;
    if (f.address >= lowest && f.address < highest) return true;
    // A frame too large for the stack: the stack pointer itself lies beyond the limit and the
    // access is close to it.
    return f.stackPointer < highest && f.address < highest &&
           f.address + kStackReach >= f.stackPointer;
}

uint32_t SegmentationCode(const FaultFacts& f) {
    // A general-protection fault: a privileged instruction, or an access the processor refused
    // without a page fault (a non-canonical address, a software interrupt).
    if (f.signalCode == SI_KERNEL)
        return f.privilegedInstruction ? kCodePrivilegedInstruction : kCodeAccessViolation;
    return IsStackOverflow(f) ? kCodeStackOverflow : kCodeAccessViolation;
}

uint32_t IllegalInstructionCode(const FaultFacts& f) {
    if (f.signalCode == ILL_PRVOPC || f.signalCode == ILL_PRVREG) return kCodePrivilegedInstruction;
    return kCodeIllegalInstruction;
}

uint32_t BusCode(const FaultFacts& f) {
    if (f.signalCode == BUS_ADRALN) return kCodeDatatypeMisalignment;
    return kCodeInPageError;
}

uint32_t TrapCode(const FaultFacts& f) {
    // int3 arrives from the kernel's breakpoint handler; the trace flag, icebp and hardware
    // breakpoints come as debug exceptions, which the other family calls a single step.
    if (f.signalCode == SI_KERNEL) return kCodeBreakpoint;
    return kCodeSingleStep;
}

}  // namespace

std::string_view DescribeFaultCode(uint32_t code) {
    for (const Description& d : kDescriptions)
        if (d.code == code) return d.text;
    return "UNKNOWN Error";
}

uint32_t FaultCodeFor(const FaultFacts& facts) {
    // si_code <= 0: sent with kill, tgkill or sigqueue, not raised by the processor.
    if (facts.signalCode <= 0) return kCodeSentSignalBase | static_cast<uint32_t>(facts.signal);
    switch (facts.signal) {
        case SIGSEGV:
            return SegmentationCode(facts);
        case SIGFPE:
            return ArithmeticCode(facts);
        case SIGILL:
            return IllegalInstructionCode(facts);
        case SIGBUS:
            return BusCode(facts);
        case SIGTRAP:
            return TrapCode(facts);
        default:
            return kCodeSentSignalBase | static_cast<uint32_t>(facts.signal);
    }
}
