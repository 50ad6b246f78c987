// SPDX-License-Identifier: GPL-3.0-or-later
/* What the libraries the end-to-end tests preload into the program share: the function a
   wrapper goes on to, a fault, and flag files that set faults off. C and C++. */
#pragma once
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

/* The next definition of `symbol` after the preloaded one: the library's own. */
static inline void* PreloadNext(const char* symbol) {
    void* next = dlsym(RTLD_NEXT, symbol);
    if (next == NULL) abort();
    return next;
}

/* A read through a null pointer that the compiler can neither prove nor drop. */
static inline int PreloadFault(void) {
    static const volatile int* volatile nullPointer = NULL;
    return *nullPointer;
}

/* Whether the file `name` exists in the folder the environment variable `folder` names; with
   `consume`, it is removed as it is found. */
static inline int PreloadFlag(const char* folder, const char* name, int consume) {
    const char* path = getenv(folder);
    if (path == NULL) return 0;
    char file[PATH_MAX];
    snprintf(file, sizeof file, "%s/%s", path, name);
    if (access(file, F_OK) != 0) return 0;
    if (consume) unlink(file);
    return 1;
}
