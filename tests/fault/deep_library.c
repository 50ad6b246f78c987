// SPDX-License-Identifier: GPL-3.0-or-later
/* Stands in for a library that recurses deeply: not one of the program's own files, so none of
   its frames has a statement number. */
#include "deep_library.h"

#include <stddef.h>

static const volatile char* volatile nullPointer = NULL;

/* The volatile frame and the work after the call keep each level a frame of its own. */
__attribute__((noinline, noclone)) int LibraryDescend(long depth) {
    volatile char frame[16];
    frame[0] = (char)depth;
    if (depth == 0) return *nullPointer;
    return LibraryDescend(depth - 1) + frame[0];
}
