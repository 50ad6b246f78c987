// SPDX-License-Identifier: GPL-3.0-or-later
/* Preloaded into the unmodified program by tests/e2e/fault_cases.sh: faults planted where the
   program cannot simply go on, each set off by a file of its name appearing in the folder that
   TARVISTO_PLANT names (the file is removed as the fault is set off, except "paint-always").
   - "paint", "paint-always": QStyledItemDelegate::paint, the toolkit's drawing of a list cell,
     writes through a null pointer once, or on every call.
   - "xcb": the toolkit's X event thread faults in xcb_wait_for_event.
   - "thread-null", "thread-overflow", "thread-double-free": a thread this library started (not
     the program) reads through a null pointer, recurses until its stack is used up, or frees a
     4096-byte block twice (the C library aborts holding its allocator's lock).
   - "double-free": the same double free on the program's thread, inside the search's memmem.
   - "malloc-fault": the next malloc on the program's thread faults holding this library's
     allocator lock (every malloc, calloc, realloc and free here takes it).
   - "destructor": a widget's destructor faults (while the program ends).
   Every other call goes on to the library. */
#include <pthread.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>

#include "preload.h"

static volatile int* volatile nullPointer = NULL;
static volatile int sink;

static void Fault(void) {
    *nullPointer = 1;
}

static int Planted(const char* name, int keep) {
    return PreloadFlag("TARVISTO_PLANT", name, !keep);
}

static int OnProgramThread(void) {
    return syscall(SYS_gettid) == getpid();
}

#define Next PreloadNext

static void DoubleFree(void) {
    char* volatile block = malloc(4096);
    char* volatile guard = malloc(64);  // keeps the block from merging with the top
    free(block);
    free(block);
    free(guard);
}

/* The allocator: the C library's, behind a lock of this library. */
extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void __libc_free(void*);
static pthread_mutex_t allocatorLock = PTHREAD_MUTEX_INITIALIZER;
static volatile int mallocFault = 0;

void* malloc(size_t size) {
    pthread_mutex_lock(&allocatorLock);
    if (mallocFault && OnProgramThread()) {
        mallocFault = 0;
        Fault();
    }
    void* memory = __libc_malloc(size);
    pthread_mutex_unlock(&allocatorLock);
    return memory;
}

void* calloc(size_t count, size_t size) {
    pthread_mutex_lock(&allocatorLock);
    void* memory = __libc_calloc(count, size);
    pthread_mutex_unlock(&allocatorLock);
    return memory;
}

void* realloc(void* memory, size_t size) {
    pthread_mutex_lock(&allocatorLock);
    void* moved = __libc_realloc(memory, size);
    pthread_mutex_unlock(&allocatorLock);
    return moved;
}

void free(void* memory) {
    pthread_mutex_lock(&allocatorLock);
    __libc_free(memory);
    pthread_mutex_unlock(&allocatorLock);
}

static int Recurse(int depth) {
    volatile char frame[256];
    frame[0] = (char)depth;
    return Recurse(depth + 1) + frame[0];
}

/* A thread of this library's own, which the program knows nothing of. */
static void* Watch(void* unused) {
    (void)unused;
    const struct timespec pause = {0, 20 * 1000 * 1000};
    for (;;) {
        nanosleep(&pause, NULL);
        if (Planted("thread-null", 0)) sink = *nullPointer;
        if (Planted("thread-overflow", 0)) sink = Recurse(0);
        if (Planted("thread-double-free", 0)) DoubleFree();
        if (Planted("malloc-fault", 0)) mallocFault = 1;
    }
    return NULL;
}

/* A fork while another thread holds the lock would leave the child's allocator locked. */
static void LockForFork(void) {
    pthread_mutex_lock(&allocatorLock);
}
static void UnlockAfterFork(void) {
    pthread_mutex_unlock(&allocatorLock);
}

__attribute__((constructor)) static void StartWatching(void) {
    pthread_atfork(LockForFork, UnlockAfterFork, UnlockAfterFork);
    /* Only in the program: not in the tools the tests run with the same environment. */
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return;
    self[length] = '\0';
    const char* name = strrchr(self, '/');
    if (name == NULL || strcmp(name + 1, "Tarvisto") != 0) return;
    pthread_t thread;
    pthread_create(&thread, NULL, Watch, NULL);
    pthread_detach(thread);
}

typedef void (*PaintFunction)(const void*, void*, const void*, const void*);

void _ZNK19QStyledItemDelegate5paintEP8QPainterRK20QStyleOptionViewItemRK11QModelIndex(
    const void* delegate, void* painter, const void* option, const void* index) {
    static PaintFunction next = NULL;
    if (Planted("paint", 0) || Planted("paint-always", 1)) Fault();
    if (next == NULL)
        next = (PaintFunction)Next(
            "_ZNK19QStyledItemDelegate5paintEP8QPainterRK20QStyleOptionViewItemRK11QModelIndex");
    next(delegate, painter, option, index);
}

typedef void* (*WaitFunction)(void*);

void* xcb_wait_for_event(void* connection) {
    static WaitFunction next = NULL;
    if (!OnProgramThread() && Planted("xcb", 0)) Fault();
    if (next == NULL) next = (WaitFunction)Next("xcb_wait_for_event");
    return next(connection);
}

typedef void* (*MemmemFunction)(const void*, size_t, const void*, size_t);

void* memmem(const void* haystack, size_t haystackLength, const void* needle, size_t needleLength) {
    static MemmemFunction next = NULL;
    if (OnProgramThread() && Planted("double-free", 0)) DoubleFree();
    if (next == NULL) next = (MemmemFunction)Next("memmem");
    return next(haystack, haystackLength, needle, needleLength);
}

typedef void (*DestructorFunction)(void*);

void _ZN7QWidgetD2Ev(void* widget) {
    static DestructorFunction next = NULL;
    if (Planted("destructor", 0)) Fault();
    if (next == NULL) next = (DestructorFunction)Next("_ZN7QWidgetD2Ev");
    next(widget);
}
