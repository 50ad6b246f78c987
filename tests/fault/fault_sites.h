// SPDX-License-Identifier: GPL-3.0-or-later
// Functions that raise one processor fault each, and the statement number of the line in
// fault_sites.cpp that faults (marked there with "// @" and the site's name).
#pragma once
#include <cstdint>
#include <string_view>

namespace sites {

// Set up the memory some sites need (a read-only page, a page beyond a file's end).
void Prepare();

void ReadNull();
void WriteNull();
void WriteReadOnly();
void ReadNonCanonical();
void CallNull();
void ExecuteData();
int Recurse(int depth);
void DivideByZero();
void DivideOverflow();
void DivideOverflowInMemory();
void DivideByZeroInMemory();
void MisalignedWithAlignmentCheck();
void Abort();
void QtFatal();
void Terminate();
void ThrowRuntimeError();
void LibraryThrowsOutOfRange();
void LibraryThrowsBadAlloc();
// ThrowRuntimeError called from a noexcept function: std::terminate.
void ThrowThroughNoexcept() noexcept;
// Throws and catches its own exception; true when it caught it.
bool ThrowAndCatch();
void Ud2();
void Hlt();
void Cli();
void Sti();
void InPort();
void OutPort();
void InString();
void OutString();
void MoveFromCr0();
void WriteMsr();
void SoftwareInterrupt();
void Int3();
void TraceFlag();
void FloatDivideByZero();
void FloatInexact();
void FloatInvalid();
void FloatOverflow();
void FloatUnderflow();
void FloatDenormal();
void X87DivideByZero();
void X87StackOverflow();
void ReadBeyondFileEnd();
void RaiseSegv();
void QtConversion();
void LibcMemmem();
void HeaderInlineFind();

// The statement number of the line marked "// @name"; 0 when there is none.
uint32_t Marked(std::string_view name);

}  // namespace sites
