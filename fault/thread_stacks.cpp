// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/thread_stacks.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "fault/fault_codes.h"
#include "fault/report_channel.h"
#include "fault/return_addresses.h"
#include "fault/source_lines.h"
#include "fault/trap_state.h"
#include "tk/helper_thread.h"

namespace {

// Room for the handler and the unwinder, whatever the thread's own stack holds.
constexpr size_t kSignalStackSize = 128 * 1024;

// The program's thread gets its signal stack here.
alignas(64) unsigned char mainSignalStack[kSignalStackSize];

// Holds each started thread's mapped signal stack, so that the thread's exit hands it to
// FreeSignalStack.
pthread_key_t stackKey;
pthread_once_t stackKeyOnce = PTHREAD_ONCE_INIT;

// Runs on the exiting thread as the key's destructor. The stack is disabled before it is unmapped,
// or a late signal would be delivered onto memory that is gone.
void FreeSignalStack(void* memory) {
    stack_t off = {};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(memory, kSignalStackSize);
}

void MakeStackKey() {
    pthread_key_create(&stackKey, FreeSignalStack);
}

// Must run on the thread it serves: sigaltstack and thisThread both act on the calling thread
// only.
void UseSignalStack(void* memory) {
    stack_t stack = {};
    stack.ss_sp = memory;
    stack.ss_size = kSignalStackSize;
    sigaltstack(&stack, nullptr);
    const StackBounds bounds = StackOfThisThread();
    trap::thisThread.stackLowest = bounds.lowest;
    trap::thisThread.stackTop = bounds.top;
}

// Carries the caller's routine and argument through the single pointer that a new thread receives.
struct Start {
    void* (*routine)(void*);
    void* argument;
};

void* StartWithSignalStack(void* argument) {
    // Copied first, because the heap block is freed before the routine runs.
    const Start start = *static_cast<Start*>(argument);
    std::free(argument);
    void* memory = mmap(nullptr, kSignalStackSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    // Without memory the thread still runs its routine, but with no signal stack and no recorded
    // bounds.
    if (memory != MAP_FAILED) {
        pthread_once(&stackKeyOnce, MakeStackKey);
        pthread_setspecific(stackKey, memory);
        UseSignalStack(memory);
    }
    return start.routine(start.argument);
}

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// A fault without a processor fault: counted and reported like one, with the statement that
// asked for the thread, then the end.
[[noreturn]] void EndForLackOfThreads() {
    trap::state.errorCount.fetch_add(1, std::memory_order_relaxed);
    trap::state.lastCode = kCodeSentSignalBase | SIGABRT;
    uint64_t frames[trap::kMaxFrames];
    const int count = CaptureCallerAddresses(frames, trap::kMaxFrames);
    trap::state.lineSnapshot = StatementNumberOfFrames(frames, count, false);
    // Only kReport asks; in kSilent the && stops before the report process and restart stays
    // false.
    const bool restart = trap::state.mode.load() == trap::kReport && AskReportProcess();
    trap::state.restartWhenEnded = restart;
    trap::EndAfterFault();
}

}  // namespace

// The static buffer is never stored under stackKey, so the destructor cannot unmap it.
void GiveThisThreadASignalStack() {
    UseSignalStack(mainSignalStack);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) {
    // RTLD_NEXT finds the definition behind this wrapper; calling pthread_create by name would
    // recurse.
    static const auto next = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
    if (next == nullptr) return EAGAIN;
    auto* start = static_cast<Start*>(std::malloc(sizeof(Start)));
    // Stands when malloc fails, so that case is treated like a refused thread.
    int result = EAGAIN;
    if (start != nullptr) {
        *start = {routine, argument};
        result = next(thread, attributes, StartWithSignalStack, start);
        // On success the new thread owns the block and frees it itself.
        if (result != 0) std::free(start);
    }
    // In kOff and kEnding a failure is simply returned to the caller.
    const int mode = trap::state.mode.load();
    // A helper thread's caller does its work itself instead.
    if (result != 0 && !tk::detail::startingHelperThread &&
        (mode == trap::kSilent || mode == trap::kReport))
        EndForLackOfThreads();
    return result;
}
