// SPDX-License-Identifier: GPL-3.0-or-later
/* Preloaded into the unmodified program by the end-to-end test. memmem, which the search
   calls, reads through a null pointer when it is asked for "CRASH", as a library function
   handed bad memory would; open does the same for a file whose path ends in one of the names
   that TARVISTO_FAULT_ON_OPEN lists, separated by ':'. Every other call goes on to the C
   library. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdarg.h>
#include <stddef.h>
#include <string.h>

#include "preload.h"

typedef void* (*MemmemFunction)(const void*, size_t, const void*, size_t);
typedef int (*OpenFunction)(const char*, int, ...);

#define Fault PreloadFault

void* memmem(const void* haystack, size_t haystackLength, const void* needle, size_t needleLength) {
    static MemmemFunction next = NULL;
    if (needleLength == 5 && memcmp(needle, "CRASH", 5) == 0) return (void*)(size_t)Fault();
    if (next == NULL) next = (MemmemFunction)PreloadNext("memmem");
    return next(haystack, haystackLength, needle, needleLength);
}

static int Listed(const char* path) {
    const char* names = getenv("TARVISTO_FAULT_ON_OPEN");
    const size_t length = strlen(path);
    while (names != NULL && *names != '\0') {
        const char* end = strchr(names, ':');
        const size_t size = end != NULL ? (size_t)(end - names) : strlen(names);
        if (size > 0 && size <= length && memcmp(path + length - size, names, size) == 0) return 1;
        names = end != NULL ? end + 1 : NULL;
    }
    return 0;
}

int open(const char* path, int flags, ...) {
    static OpenFunction next = NULL;
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (Listed(path)) return Fault();
    if (next == NULL) next = (OpenFunction)PreloadNext("open");
    return next(path, flags, mode);
}
