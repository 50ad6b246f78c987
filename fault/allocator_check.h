// SPDX-License-Identifier: GPL-3.0-or-later
// After a fault the program goes on only if the memory allocator still answers: a fault inside
// it (or the C library's abort on a corrupt heap) can leave its lock held, and the next
// allocation would wait for ever. A watch thread, started at arming and using nothing but
// system calls, ends the process with exit code 0 when an allocation after a fault does not
// come back in time.
#pragma once

void StartAllocatorWatch();
// On the thread that resumed after a fault; returns only when the allocator answered.
void EnsureAllocatorUsable();
// True while EnsureAllocatorUsable runs: a fault there ends the process.
bool CheckingAllocator();
