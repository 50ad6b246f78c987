// SPDX-License-Identifier: GPL-3.0-or-later
/* Preloaded into the unmodified program by tests/e2e/fault_deep_stack.sh. memmem, which the
   search calls, recurses inside this library when it is asked for "DEEP" (100,000 frames, then
   a read through a null pointer) or for "OVERFLOW" (until the stack is used up), as a library
   that recurses on bad input would. Every other call goes on to the next memmem. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <string.h>

typedef void* (*MemmemFunction)(const void*, size_t, const void*, size_t);

static const volatile char* volatile nullPointer = NULL;

/* The volatile frame and the work after the call keep each level a frame of its own. */
__attribute__((noinline, noclone)) static int Descend(long depth) {
    volatile char frame[16];
    frame[0] = (char)depth;
    if (depth == 0) return *nullPointer;
    return Descend(depth - 1) + frame[0];
}

void* memmem(const void* haystack, size_t haystackLength, const void* needle, size_t needleLength) {
    static MemmemFunction next = NULL;
    if (needleLength == 4 && memcmp(needle, "DEEP", 4) == 0) return (void*)(size_t)Descend(100000);
    if (needleLength == 8 && memcmp(needle, "OVERFLOW", 8) == 0) return (void*)(size_t)Descend(-1);
    if (next == NULL) next = (MemmemFunction)dlsym(RTLD_NEXT, "memmem");
    return next(haystack, haystackLength, needle, needleLength);
}
