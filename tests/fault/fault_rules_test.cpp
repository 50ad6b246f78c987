// SPDX-License-Identifier: GPL-3.0-or-later
// The trap's plain rules: descriptions, the mapping of signals to codes, the report's texts and
// mail address, the statement numbering, the privileged-instruction decoder and the divisor of
// a faulting division.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include "fault/divisor.h"
#include "fault/fault_codes.h"
#include "fault/privileged_instruction.h"
#include "fault/report_texts.h"
#include "fault/statement_numbers.h"

namespace {

// Checks the fault trap's plain functions without raising a fault: hand-made codes, fact records,
// instruction bytes and register sets go in, and the results are compared with fixed values. Most
// tests walk a local table of cases whose loop uses EXPECT, so one failing row does not hide the
// rows after it, and the row's label or input is streamed into the message. The mail and report
// tests take their descriptions from DescribeFaultCode, so a changed description text shows up
// there too. The numbering and path tests share one small layout of three files, while the decoder
// and divisor tests pass raw x86-64 machine code.
struct DescriptionCase {
    uint32_t code;
    const char* text;
};

// The texts are compared character for character, so spelling, blanks and punctuation are part of
// what is expected. The rows at the end hold codes without a description of their own, among them
// the neighbours 0xC0000095 and 0xFFFFFFFF, which must give the fallback text instead of the
// nearest entry.
TEST(FaultDescription, EveryCodeOfTheTableAndUnknownOnes) {
    const DescriptionCase cases[] = {
        {0x00000000, "No Error"},
        {0x80000003, "BREAKPOINT A breakpoint was encountered."},
        {0x80000004,
         "SINGLE_STEP The CPU has signalled that one instruction has been executed.Only of "
         "interest to Debuggers"},
        {0xC0000005,
         "An attemped read or write to/from an address to which that process isn't allowed"},
        {0xC0000008,
         "INVALID_HANDLE The API call was passed a handle to a kernel object which was invalid "
         "-usually because that handle has already been closed."},
        {0xC000001D,
         "Try to execute an invalid instruction -such as MMX opcodes on a non MMX system"},
        {0xC0000025,
         "The exception filter returned EXCEPTION_CONTINUE_EXCEPTION when the exception raised "
         "isn't restartable"},
        {0xC0000026,
         "INVALID_DISPOSITION Whatever number the exception filter returned, it wasn't a value "
         "the OS knows about."},
        {0xC000008D,
         "FLOAT_DENORMAL_OPERAND One of the operands in a floating-point operation is too small "
         "to be represented in a floating-point value."},
        {0xC000008E,
         "FLOAT_DIVIDE_BY_ZERO The thread tried to divide a floating-point value by zero."},
        {0xC000008F,
         "FLOAT_INEXACT_RESULT The accuracy of the last floating point operation is worse than "
         "usual as it is impossible to represent in the float accurately,"},
        {0xC0000090, "FLOAT_INVALID_OPERATION Any other floating-point exception."},
        {0xC0000091, "FLOAT_OVERFLOW The result was too big to represent"},
        {0xC0000092,
         "FLOAT_STACK_CHECK A floating point stack overflowed or underflow. This related to the "
         "baroque design of the floating point unit."},
        {0xC0000093, "FLT_UNDERFLOW The result was too small to represent"},
        {0xC0000094, "Attempted division by zero"},
        {0xC0000096,
         "The instruction is not allowed in the current ring (inport, outport & control "
         "register manipulation usually)"},
        {0xC00000FD,
         "Stack overflow.Can occur during errant recursion, or when a function creates a "
         "particularly large array on the stack."},
        {0xC000013A, "CONTROL_C_EXIT Lets the debugger know the user hit Ctrl-C. "},
        {0xC0000142,
         "EXCEPTION_DLL_Initialisation_Failure raised when DllMain() returns false (?)"},
        // Codes of other faults, and signals sent by a process.
        {0xC0000006, "UNKNOWN Error"},
        {0x80000002, "UNKNOWN Error"},
        {0xC0000095, "UNKNOWN Error"},
        {0xE000000B, "UNKNOWN Error"},
        {0xE06D7363, "UNKNOWN Error"},
        {0x00000001, "UNKNOWN Error"},
        {0xFFFFFFFF, "UNKNOWN Error"},
    };
    // The code is printed in hexadecimal so that a failure can be looked up in the rows above.
    for (const DescriptionCase& c : cases)
        EXPECT_EQ(DescribeFaultCode(c.code), c.text) << std::hex << c.code;
}

// The missing blank after a full stop and the blank at the end of a text belong to the expected
// output. Tidying them would also change the report and the mail built from these descriptions.
TEST(FaultDescription, BlanksThatLookLikeSlipsAreKept) {
    EXPECT_NE(DescribeFaultCode(0x80000004).find("executed.Only"), std::string_view::npos);
    EXPECT_NE(DescribeFaultCode(0xC00000FD).find("overflow.Can"), std::string_view::npos);
    EXPECT_EQ(DescribeFaultCode(0xC000013A).back(), ' ');
}

// Signals as the kernel delivers them on x86-64, and the code each one reports.
struct SignalCase {
    const char* what;
    FaultFacts facts;
    uint32_t code;
};

// Builds a record that meets none of the special rules, so a row shows the effect of just what it
// changes. The stack pointer lies 0x10000000 bytes (256 MiB) above the limit and the address far
// below it, so a SIGSEGV with these values is no stack overflow.
FaultFacts Facts(int signal, int signalCode) {
    FaultFacts f;
    f.signal = signal;
    f.signalCode = signalCode;
    f.address = 0x1000;
    f.stackPointer = 0x7ffff0000000;
    f.stackLimit = 0x7fffe0000000;
    return f;
}

// The record is taken by value, so the change acts on a copy made for this row. A plain function
// pointer accepts only lambdas without captures; they can still use kLimit because it is a
// compile-time constant.
FaultFacts With(FaultFacts f, void (*change)(FaultFacts&)) {
    change(f);
    return f;
}

// A SIGSEGV counts as a stack overflow by where its address lies. 200 pages (800 KiB) below the
// limit still counts, 8 MiB below does not while the stack pointer is normal. Codes that mark a
// sent signal (SI_USER, SI_TKILL, SI_QUEUE) go before the meaning of the signal: the result is
// then the base value combined with the signal number, so raise(SIGFPE) is no division fault.
TEST(FaultCodeFor, SignalsMapOntoTheWindowsCodes) {
    // Must equal the stackLimit that Facts sets, because the lambdas below derive addresses from
    // this constant while most rows keep the limit of the record.
    constexpr uint64_t kLimit = 0x7fffe0000000;
    const SignalCase cases[] = {
        {"null read", Facts(SIGSEGV, SEGV_MAPERR), kCodeAccessViolation},
        {"read-only page", Facts(SIGSEGV, SEGV_ACCERR), kCodeAccessViolation},
        {"protection key", Facts(SIGSEGV, SEGV_PKUERR), kCodeAccessViolation},
        {"general protection, not privileged", Facts(SIGSEGV, SI_KERNEL), kCodeAccessViolation},
        {"privileged instruction",
         With(Facts(SIGSEGV, SI_KERNEL), [](FaultFacts& f) { f.privilegedInstruction = true; }),
         kCodePrivilegedInstruction},
        {"just below the stack limit",
         With(Facts(SIGSEGV, SEGV_MAPERR),
              [](FaultFacts& f) {
                  // A push that just runs off the end: the stack pointer stands at the limit and
                  // the access goes eight bytes below it.
                  f.address = kLimit - 8;
                  f.stackPointer = kLimit;
              }),
         kCodeStackOverflow},
        {"within the guard gap",
         With(Facts(SIGSEGV, SEGV_ACCERR), [](FaultFacts& f) { f.address = kLimit - 4096 * 200; }),
         kCodeStackOverflow},
        {"a frame far larger than the stack",
         With(Facts(SIGSEGV, SEGV_MAPERR),
              [](FaultFacts& f) {
                  // One huge frame has moved the stack pointer 64 MiB below the limit. The address
                  // is further away than in the 8 MiB row that is an access violation, so the
                  // distance to the limit alone cannot decide; the stack pointer close by makes it
                  // an overflow.
                  f.stackPointer = kLimit - (64ull << 20);
                  f.address = f.stackPointer + 16;
              }),
         kCodeStackOverflow},
        {"far below the limit, stack pointer normal",
         With(Facts(SIGSEGV, SEGV_MAPERR), [](FaultFacts& f) { f.address = kLimit - (8 << 20); }),
         kCodeAccessViolation},
        {"stack limit unknown",
         With(Facts(SIGSEGV, SEGV_MAPERR),
              [](FaultFacts& f) {
                  // The same address as in the first overflow row, but a limit of 0 means that it
                  // is not known, and without it the fault stays an access violation.
                  f.address = kLimit - 8;
                  f.stackLimit = 0;
              }),
         kCodeAccessViolation},
        {"ud2", Facts(SIGILL, ILL_ILLOPN), kCodeIllegalInstruction},
        {"bad opcode", Facts(SIGILL, ILL_ILLOPC), kCodeIllegalInstruction},
        {"privileged opcode", Facts(SIGILL, ILL_PRVOPC), kCodePrivilegedInstruction},
        {"integer division", Facts(SIGFPE, FPE_INTDIV), kCodeIntegerDivideByZero},
        {"integer division, divisor not zero",
         With(Facts(SIGFPE, FPE_INTDIV), [](FaultFacts& f) { f.divisorNonZero = true; }),
         kCodeIntegerOverflow},
        {"abort()", Facts(SIGABRT, SI_TKILL), kCodeSentSignalBase | SIGABRT},
        {"integer overflow", Facts(SIGFPE, FPE_INTOVF), kCodeIntegerOverflow},
        {"int3", Facts(SIGTRAP, SI_KERNEL), kCodeBreakpoint},
        {"trace flag", Facts(SIGTRAP, TRAP_TRACE), kCodeSingleStep},
        {"icebp", Facts(SIGTRAP, TRAP_BRKPT), kCodeSingleStep},
        {"hardware breakpoint", Facts(SIGTRAP, TRAP_HWBKPT), kCodeSingleStep},
        {"misaligned", Facts(SIGBUS, BUS_ADRALN), kCodeDatatypeMisalignment},
        {"beyond a mapped file", Facts(SIGBUS, BUS_ADRERR), kCodeInPageError},
        {"kill -SEGV", Facts(SIGSEGV, SI_USER), kCodeSentSignalBase | SIGSEGV},
        {"raise(SIGFPE)", Facts(SIGFPE, SI_TKILL), kCodeSentSignalBase | SIGFPE},
        {"sigqueue(SIGILL)", Facts(SIGILL, SI_QUEUE), kCodeSentSignalBase | SIGILL},
    };
    // Some rows differ in a single fact. The processor raises the same divide error for a zero
    // divisor and for a quotient that does not fit, so FPE_INTDIV alone means division by zero and
    // only divisorNonZero turns it into an overflow. For SIGTRAP, int3 arrives as SI_KERNEL, while
    // TRAP_BRKPT stands for icebp and gives a single step.
    for (const SignalCase& c : cases)
        EXPECT_EQ(FaultCodeFor(c.facts), c.code) << c.what;
}

// Floating-point faults: the saved status words decide, the signal code is the fallback.
struct FloatCase {
    const char* what;
    // The processor's exception number: 16 for x87 errors, 19 for SSE errors. It decides which
    // saved status is read, and 0 leaves only the signal code.
    uint64_t vector;
    uint32_t status;  // x87 status word or MXCSR
    // The x87 control word with its mask bits. SSE rows leave it 0, since MXCSR holds flags and
    // masks in one word.
    uint32_t control;
    int signalCode;
    uint32_t code;
};

// A flag counts only when its exception is unmasked. In the SSE overflow row 0x28 sets overflow
// and inexact, but only the overflow mask is cleared, so inexact is ignored. On the x87 a stack
// fault (0x40) takes precedence over the plain invalid operation, whether it is an overflow
// (0x241) or an underflow (0x041). With underflow and denormal both raised and unmasked (0x012
// with 0x36D), underflow wins.
TEST(FaultCodeFor, FloatingPointFaultsByTheirFlags) {
    // The six mask bits of MXCSR, each seven places above its flag: zero divide has flag 0x04 and
    // mask 0x200. Clearing that mask and setting the flag gives 0x1D84, an unmasked zero divide.
    constexpr uint32_t kAllMasked = 0x1F80;
    const FloatCase cases[] = {
        {"sse zero divide", 19, (kAllMasked & ~0x200u) | 0x04, 0, FPE_FLTDIV,
         kCodeFloatDivideByZero},
        {"sse invalid", 19, (kAllMasked & ~0x080u) | 0x01, 0, FPE_FLTINV,
         kCodeFloatInvalidOperation},
        {"sse overflow, inexact masked", 19, (kAllMasked & ~0x400u) | 0x28, 0, FPE_FLTOVF,
         kCodeFloatOverflow},
        {"sse underflow", 19, (kAllMasked & ~0x800u) | 0x30, 0, FPE_FLTUND, kCodeFloatUnderflow},
        {"sse inexact", 19, (kAllMasked & ~0x1000u) | 0x20, 0, FPE_FLTRES, kCodeFloatInexactResult},
        {"sse denormal, which the kernel calls underflow", 19, (kAllMasked & ~0x100u) | 0x02, 0,
         FPE_FLTUND, kCodeFloatDenormalOperand},
        {"sse masked flags only: the signal code decides", 19, kAllMasked | 0x3F, 0, FPE_FLTRES,
         kCodeFloatInexactResult},
        {"x87 zero divide", 16, 0x04, 0x37B, FPE_FLTDIV, kCodeFloatDivideByZero},
        {"x87 stack overflow", 16, 0x241, 0x37E, FPE_FLTINV, kCodeFloatStackCheck},
        {"x87 stack underflow", 16, 0x041, 0x37E, FPE_FLTINV, kCodeFloatStackCheck},
        {"x87 invalid", 16, 0x001, 0x37E, FPE_FLTINV, kCodeFloatInvalidOperation},
        {"x87 denormal", 16, 0x002, 0x37D, FPE_FLTUND, kCodeFloatDenormalOperand},
        {"x87 underflow with denormal", 16, 0x012, 0x36D, FPE_FLTUND, kCodeFloatUnderflow},
        {"subscript", 0, 0, 0, FPE_FLTSUB, kCodeArrayBoundsExceeded},
    };
    for (const FloatCase& c : cases) {
        FaultFacts f;
        f.signal = SIGFPE;
        f.signalCode = c.signalCode;
        f.trapNumber = c.vector;
        // Only x87 rows fill the x87 words. The signal code is set in either case, so the denormal
        // rows also prove that the flags overrule the FPE_FLTUND delivered with them.
        if (c.vector == 16) {
            f.x87Status = c.status;
            f.x87Control = c.control;
        } else {
            // The subscript row passes here as well with a status of 0, which holds no flags, so
            // its result comes from the signal code.
            f.simdControl = c.status;
        }
        EXPECT_EQ(FaultCodeFor(f), c.code) << c.what;
    }
}

TEST(PercentEncode, EveryByteValue) {
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        // Decided from the int, not from the char, which is negative for bytes from 128 up where
        // char is signed. These are the unreserved characters of a URL; the other bytes must be
        // escaped.
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                                (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' ||
                                b == '~';
        // Room for the percent sign, two hexadecimal digits and the terminating null. Byte 10
        // gives %0A: two digits, in capitals.
        char expected[4];
        std::snprintf(expected, sizeof expected, "%%%02X", b);
        // The view has an explicit length of one, so the null byte is tested as a character,
        // giving %00, and does not end the text.
        EXPECT_EQ(PercentEncode(std::string_view(&byte, 1)),
                  unreserved ? std::string(1, byte) : std::string(expected))
            << "byte " << b;
    }
}

TEST(PercentEncode, TextsOfTheReport) {
    EXPECT_EQ(PercentEncode("7.4752"), "7.4752");
    EXPECT_EQ(PercentEncode("-.1"), "-.1");
    EXPECT_EQ(PercentEncode("a b&c"), "a%20b%26c");
    EXPECT_EQ(PercentEncode("isn't"), "isn%27t");
    // One letter, but two bytes in UTF-8 (C3 9C), and the encoding works byte by byte.
    EXPECT_EQ(PercentEncode("Ü"), "%C3%9C");
    EXPECT_EQ(PercentEncode(""), "");
}

// The version is the decimal text of the size with a point after its first character and at most
// five characters behind the point. 1234567 becomes 1.23456: the rest is cut off, not rounded. A
// single digit keeps its point (5 gives 5.), and a minus sign counts as the first character, so -1
// gives -.1.
TEST(MailVersion, FromTheExecutableSize) {
    const std::pair<int32_t, const char*> cases[] = {
        {74752, "7.4752"},    {99999, "9.9999"}, {100000, "1.00000"},
        {1234567, "1.23456"}, {5, "5."},         {0, "0."},
        {-1, "-.1"},          {-2, "-.2"},       {INT32_MAX, "2.14748"},
        {10, "1.0"},
    };
    for (const auto& [size, version] : cases)
        EXPECT_EQ(MailVersion(size), version) << size;
}

// Only the values are encoded, not the fixed pieces: the colons of the labels stay as they are,
// while the slash and the apostrophe of the description become %2F and %27. Line ends are written
// as %0D%0A, and the version is derived from the size, 74752 giving 7.4752.
TEST(ReportMailAddress, PiecesInOrderWithTheValuesEncoded) {
    // Designated initialisers must name the members in the order of their declaration, so
    // reordering the struct breaks this call at compile time.
    const std::string address = ReportMailAddress({.reportAddress = "fehler@tarvisto.example",
                                                   .executableSize = 74752,
                                                   .errorCount = 3,
                                                   .description = DescribeFaultCode(0xC0000005),
                                                   .line = 1234});
    EXPECT_EQ(address,
              "mailto:fehler@tarvisto.example?subject=Fehlermeldung%20des%20Programms%20Tarvisto"
              "&body=Vorname:%20%0D%0ANachname:%20%0D%0A%0D%0AProgramm:%20Tarvisto%0D%0A"
              "Version:%207.4752%0D%0AFehleranzahl:%203%0D%0ABeschreibung:%20An%20attemped%20read"
              "%20or%20write%20to%2Ffrom%20an%20address%20to%20which%20that%20process%20isn%27t"
              "%20allowed%0D%0AZeilennummer:%201234%0D%0A");
}

// A raw ampersand starts a new field in a mail address's query, so one in the description would
// cut the body off at that point.
TEST(ReportMailAddress, PrivilegedInstructionKeepsItsAmpersandOutOfTheQuery) {
    const std::string address = ReportMailAddress({.reportAddress = "a@b.example",
                                                   .executableSize = -1,
                                                   .errorCount = 12,
                                                   .description = DescribeFaultCode(0xC0000096),
                                                   .line = 16777215});
    // Minus sign and point are unreserved, so the version -.1 passes through the encoding
    // unchanged.
    EXPECT_NE(address.find("Version:%20-.1%0D%0A"), std::string::npos);
    EXPECT_NE(address.find("outport%20%26%20control"), std::string::npos);
    EXPECT_EQ(address.find('&'), address.find("&body="));  // the only raw ampersand
    const std::string ending = "%0D%0AZeilennummer:%2016777215%0D%0A";
    // Must stop the test on failure: with a shorter address the subtraction below would wrap
    // around and substr would throw.
    ASSERT_GE(address.size(), ending.size());
    EXPECT_EQ(address.substr(address.size() - ending.size()), ending);
}

// Unlike the mail, the report takes the description unencoded, ampersand included. Its lines are
// parted by a single carriage return, with none after the last one.
TEST(ReportText, JoinsCountDescriptionAndLine) {
    const std::string text = ReportText(3, DescribeFaultCode(0xC0000096), 77);
    EXPECT_EQ(text,
              "Es ist ein Fehler aufgetreten, wodurch dieser Vorgang nicht ausgeführt werden "
              "konnte.\rFehleranzahl: 3\rBeschreibung: The instruction is not allowed in the "
              "current ring (inport, outport & control register manipulation usually)\r"
              "Zeilennummer: 77\rEs ist empfohlen, dieses Programm neu zu starten, um sicher zu "
              "stellen, dass die Kompatibilität besteht.\rWenn Sie dieses Programm neu starten, "
              "dann geht diese nicht gespeicherte Datei verloren.\rAber wenn ein schwieriger "
              "Fehler des Programms aufgetreten ist, wodurch dieses Programm abgestürzt ist, dann "
              "wird dieses Programm automatisch beendet und diese nicht gespeicherte Datei geht "
              "verloren.\rWollen Sie dieses Programm neu starten?");
    EXPECT_EQ(kSendQuestion,
              "Es ist wichtig, dass der Programmierer über diesen Fehler informiert ist, um "
              "diesen Fehler beheben zu können.\rWollen Sie diese Fehlermeldung an den "
              "Programmierer versenden?");
    EXPECT_EQ(kReportTitle, "Fehler beim Ausführen des Programms");
    EXPECT_EQ(kSendTitle, "Frage beim Versenden der Fehlermeldung");
}

// Three files of 10, 1 and 5 lines, as tools/statement-line lays them out; a line that does
// not read as one is skipped.
const StatementLayout kLayout("1 10 app/a.cpp\n11 1 app/b.h\nno layout\n12 5 ui/c.cpp\n",
                              "/src/tarvisto");
// Bound to the table that kLayout hands out, so kLayout has to be defined first; definitions
// within one file are initialised from top to bottom.
const StatementFileTable& kFixture = kLayout.Table();

TEST(StatementNumber, FilesLaidOneAfterAnother) {
    // A count of 3 also proves that the unreadable layout line was skipped without ending the
    // reading. The lookups below rely on it, so a failure stops the test.
    ASSERT_EQ(kFixture.count, 3u);
    EXPECT_STREQ(kFixture.root, "/src/tarvisto");
    EXPECT_EQ(StatementNumber(kFixture, "app/a.cpp", 1), 1u);
    EXPECT_EQ(StatementNumber(kFixture, "app/a.cpp", 10), 10u);
    EXPECT_EQ(StatementNumber(kFixture, "app/b.h", 1), 11u);
    EXPECT_EQ(StatementNumber(kFixture, "ui/c.cpp", 5), 16u);
    EXPECT_EQ(StatementNumber(kFixture, "ui/c.cpp", 6), 0u);
    EXPECT_EQ(StatementNumber(kFixture, "app/a.cpp", 0), 0u);
    EXPECT_EQ(StatementNumber(kFixture, "platform/x.cpp", 3), 0u);
}

// The second argument is the directory that a relative name starts from. "../app/a.cpp" from
// /src/tarvisto/build becomes /src/tarvisto/app/a.cpp, and without the root app/a.cpp. An empty
// result means that the file is not one of the table's.
TEST(OwnRelativePath, OnlyTheTablesFilesUnderItsRoot) {
    EXPECT_EQ(OwnRelativePath(kFixture, "/src/tarvisto/app/a.cpp", ""), "app/a.cpp");
    EXPECT_EQ(OwnRelativePath(kFixture, "/src/tarvisto/ui/../app/./b.h", ""), "app/b.h");
    EXPECT_EQ(OwnRelativePath(kFixture, "../app/a.cpp", "/src/tarvisto/build"), "app/a.cpp");
    EXPECT_EQ(OwnRelativePath(kFixture, "app/a.cpp", "/src/tarvisto"), "app/a.cpp");
    // With a relative directory, or an empty one as in the next line, the name is taken as
    // relative to the root.
    EXPECT_EQ(OwnRelativePath(kFixture, "./app/a.cpp", "."), "app/a.cpp");
    EXPECT_EQ(OwnRelativePath(kFixture, "app/a.cpp", ""), "app/a.cpp");
    // This name climbs out of the root. It ends like a file of the table, but matching by the
    // ending would claim foreign files.
    EXPECT_EQ(OwnRelativePath(kFixture, "../x/app/a.cpp", "."), "");
    // Under the root, yet without a row in the table, so it is refused too.
    EXPECT_EQ(OwnRelativePath(kFixture, "/src/tarvisto/platform/x.cpp", ""), "");
    EXPECT_EQ(OwnRelativePath(kFixture, "/usr/include/c++/12/bits/basic_string.h", ""), "");
    EXPECT_EQ(OwnRelativePath(kFixture, "/src/other/app/a.cpp", ""), "");
    EXPECT_EQ(OwnRelativePath(kFixture, "", ""), "");
}

struct InstructionCase {
    const char* what;
    // A string of bytes takes rows of different lengths and keeps its size, so zero bytes inside
    // an instruction do not end it.
    std::basic_string<uint8_t> bytes;
    bool privileged;
};

// int 0x21 counts as not privileged: the instruction itself is allowed in user mode, only the
// interrupt gate refuses it. ud2 shares its first byte 0x0F with rdmsr and others, so the second
// byte has to decide, and a lone 0x0F must give false without a read past the given size.
TEST(PrivilegedInstruction, RingZeroAndPrivilegeLevelInstructions) {
    const InstructionCase cases[] = {
        {"hlt", {0xF4}, true},
        {"cli", {0xFA}, true},
        {"sti", {0xFB}, true},
        {"in al, 0x80", {0xE4, 0x80}, true},
        {"in al, dx", {0xEC}, true},
        {"out 0x80, al", {0xE6, 0x80}, true},
        {"insb", {0x6C}, true},
        {"outsd", {0x6F}, true},
        {"rdpmc", {0x0F, 0x33}, true},
        {"rdmsr", {0x0F, 0x32}, true},
        {"wrmsr", {0x0F, 0x30}, true},
        {"mov rax, cr0", {0x0F, 0x20, 0xC0}, true},
        {"invd", {0x0F, 0x08}, true},
        {"int 0x21", {0xCD, 0x21}, false},
        {"mov rax, [rax]", {0x48, 0x8B, 0x00}, false},
        {"nop", {0x90}, false},
        {"ud2", {0x0F, 0x0B}, false},
        {"cut short", {0x0F}, false},
    };
    for (const InstructionCase& c : cases)
        EXPECT_EQ(IsPrivilegedInstruction(c.bytes.data(), c.bytes.size()), c.privileged) << c.what;
}

// Kinds the table has no row for read "UNKNOWN Error".
TEST(FaultDescription, KindsWithoutARowReadUnknown) {
    for (const uint32_t code :
         {kCodeDatatypeMisalignment, kCodeIntegerOverflow, kCodeSentSignalBase | SIGABRT})
        EXPECT_EQ(DescribeFaultCode(code), "UNKNOWN Error") << std::hex << code;
}

struct DivisorCase {
    const char* what;
    std::basic_string<uint8_t> bytes;
    int slot;        // the register that is set, -1 for none
    uint64_t value;  // its value; for a memory operand an offset into `memory`
    // When set, the register receives the address of `memory` plus the value; otherwise it
    // receives the value itself.
    bool throughMemory;
    // Empty when no divisor can be told, which differs from 0, a divisor that was read and is
    // zero.
    std::optional<uint64_t> divisor;
};

// The result is cut to the operand's width and not sign-extended: ecx holding -1 gives 0xFFFFFFFF,
// and a bit set only above the lower 32 gives 0. Without a REX prefix, register number 7 of a byte
// division is bh, bits 8 to 15 of rbx, so 0x0100 reads as 1.
TEST(DivisorOf, RegisterAndMemoryOperandsCutToTheirWidth) {
    alignas(8) static uint8_t memory[32] = {};
    const uint64_t minusOne = ~uint64_t{0};
    std::memcpy(memory + 8, &minusOne, 8);  // memory[8..15]: all ones; the rest zero
    const auto at = [](int offset) { return reinterpret_cast<uint64_t>(memory) + offset; };
    // Two memory rows traced: [rsp+8] with rsp at offset 6 reads bytes 14 to 17, two of ones and
    // two of zeros, which is 0xFFFF in little-endian order. [rax+rcx*4+4] with rax at offset 4 and
    // rcx zero reads bytes 8 and 9.
    const DivisorCase cases[] = {
        {"idiv ecx, -1", {0xF7, 0xF9}, REG_RCX, 0xFFFFFFFF, false, 0xFFFFFFFF},
        {"idiv ecx, upper half only", {0xF7, 0xF9}, REG_RCX, 0x100000000, false, 0},
        {"idiv r9, -1", {0x49, 0xF7, 0xF9}, REG_R9, minusOne, false, minusOne},
        {"div bh", {0xF6, 0xF7}, REG_RBX, 0x0100, false, 1},
        {"div bh, only bl set", {0xF6, 0xF7}, REG_RBX, 0x00FF, false, 0},
        {"div bl", {0xF6, 0xF3}, REG_RBX, 0x0100, false, 0},
        {"idiv qword [rbx]", {0x48, 0xF7, 0x3B}, REG_RBX, 8, true, minusOne},
        {"idiv qword [rbx], zero", {0x48, 0xF7, 0x3B}, REG_RBX, 16, true, 0},
        {"idiv dword [rsp+8]", {0xF7, 0x7C, 0x24, 0x08}, REG_RSP, 6, true, 0xFFFF},
        {"idiv word [rax+rcx*4+4]", {0x66, 0xF7, 0x7C, 0x88, 0x04}, REG_RAX, 4, true, 0xFFFF},
        {"mov eax, [rax]: no division", {0x8B, 0x00}, REG_RAX, 0, true, std::nullopt},
        {"gs-relative", {0x65, 0xF7, 0x3C, 0x25, 0, 0, 0, 0}, -1, 0, false, std::nullopt},
        {"cut short", {0xF7}, -1, 0, false, std::nullopt},
    };
    for (const DivisorCase& c : cases) {
        // Cleared for each row, so index registers that a row does not name count as zero.
        gregset_t registers = {};
        // A slot of -1 must not be used as an index; those rows run with cleared registers.
        if (c.slot >= 0)
            registers[c.slot] = static_cast<greg_t>(c.throughMemory ? at(c.value) : c.value);
        EXPECT_EQ(DivisorOf(c.bytes.data(), c.bytes.size(), registers, 0), c.divisor) << c.what;
    }
}

TEST(DivisorOf, RipAndFsRelativeOperands) {
    // All bits are set, so the result shows how many bytes were read: 0xFFFFFFFF for a dword,
    // 0xFFFF for a word.
    alignas(8) static const int32_t value = -1;
    const auto address = reinterpret_cast<uint64_t>(&value);
    gregset_t registers = {};
    // idiv dword [rip+0x10], six bytes long: the address is counted from its end.
    const uint8_t ripRelative[] = {0xF7, 0x3D, 0x10, 0, 0, 0};
    // The register holds the start of the instruction. Adding its six bytes and the displacement
    // 0x10 leads back to the address of the value.
    registers[REG_RIP] = static_cast<greg_t>(address - 0x10 - sizeof ripRelative);
    EXPECT_EQ(DivisorOf(ripRelative, sizeof ripRelative, registers, 0), 0xFFFFFFFFu);
    // div word fs:[0x20]
    const uint8_t fsRelative[] = {0x64, 0x66, 0xF7, 0x34, 0x25, 0x20, 0, 0, 0};
    // The last argument is the base of the fs segment. It is set 0x20 below the value, so that
    // base plus displacement meets it.
    EXPECT_EQ(DivisorOf(fsRelative, sizeof fsRelative, registers, address - 0x20), 0xFFFFu);
}

}  // namespace
