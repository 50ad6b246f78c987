/* Preloaded into the unmodified program by the end-to-end test: memmem, which the search
   calls, reads through a null pointer when it is asked for "CRASH", as a library function
   handed bad memory would. Every other call goes to the C library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <string.h>

typedef void* (*MemmemFunction)(const void*, size_t, const void*, size_t);

static const volatile char* volatile nullPointer = NULL;

void* memmem(const void* haystack, size_t haystackLength, const void* needle,
             size_t needleLength) {
    static MemmemFunction next = NULL;
    if (needleLength == 5 && memcmp(needle, "CRASH", 5) == 0) return (void*)(size_t)*nullPointer;
    if (next == NULL) next = (MemmemFunction)dlsym(RTLD_NEXT, "memmem");
    return next(haystack, haystackLength, needle, needleLength);
}
