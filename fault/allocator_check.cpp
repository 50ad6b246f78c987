// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault/allocator_check.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "fault/trap_state.h"

namespace {

// Longer than any allocation takes on a loaded machine; short enough for a user who waits.
constexpr int kAnswerMilliseconds = 3000;
// Above the C library's per-thread cache, so that the allocation takes the arena's lock.
constexpr size_t kProbeSize = 4000;

// Both ends are -1 while no watch runs. Each probe sends two bytes, one before the allocation and
// one after it.
int watchPipe[2] = {-1, -1};
std::atomic<bool> checking{false};
// Volatile, so that the compiler cannot drop the malloc and free as a pair without effect.
void* volatile probe = nullptr;

void* Watch(void*) {
    for (;;) {
        char begun;
        const ssize_t got = read(watchPipe[0], &begun, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return nullptr;
        // The time limit applies only from here: between probes the thread blocks in read without
        // one.
        pollfd answer{watchPipe[0], POLLIN, 0};
        int ready;
        do
            ready = poll(&answer, 1, kAnswerMilliseconds);
        while (ready < 0 && errno == EINTR);
        if (ready == 0) trap::EndAfterFault();
        char done;
        if (read(watchPipe[0], &done, 1) <= 0) return nullptr;
    }
}

}  // namespace

void StartAllocatorWatch() {
    if (watchPipe[0] >= 0) return;
    if (pipe2(watchPipe, O_CLOEXEC) != 0) return;
    pthread_t thread;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    if (pthread_create(&thread, &attributes, Watch, nullptr) != 0) {
        close(watchPipe[0]);
        close(watchPipe[1]);
        // Back to -1, so that EnsureAllocatorUsable returns at once and a later start may try
        // again.
        watchPipe[0] = watchPipe[1] = -1;
    }
    pthread_attr_destroy(&attributes);
}

void EnsureAllocatorUsable() {
    if (watchPipe[1] < 0) return;
    // Set before the probe, because the fault handler asks CheckingAllocator and ends the process
    // instead of jumping back to a guard.
    checking = true;
    const char begun = 'b', done = 'e';
    if (write(watchPipe[1], &begun, 1) != 1) {
        checking = false;
        return;
    }
    probe = std::malloc(kProbeSize);
    std::free(probe);
    probe = nullptr;
    checking = false;
    // Reached only if malloc and free returned; this byte ends the watcher's poll.
    [[maybe_unused]] const ssize_t written = write(watchPipe[1], &done, 1);
}

bool CheckingAllocator() {
    return checking.load();
}
