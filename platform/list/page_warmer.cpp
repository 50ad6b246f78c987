// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/page_warmer.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/mman.h>

#include "tk/helper_thread.h"

namespace tk::detail {

namespace {

// Steps small enough that the writer finds the first pages early and a request that is
// dropped waits for little.
constexpr std::uintptr_t kChunk = std::uintptr_t{128} << 10;
// A store has a few buffers that grow at once; more are faulted in by their writers.
constexpr int kJobs = 8;
// The thread ends when nothing was asked for this long; loading asks every few microseconds.
constexpr auto kIdleEnd = std::chrono::milliseconds(200);
// Before it sleeps, the thread watches for the next request this long: waking it would take
// longer than the writer needs to reach pages not yet warmed.
constexpr auto kWatch = std::chrono::microseconds(500);

struct Job {
    std::uintptr_t base = 0;  // 0: free
    std::uintptr_t from = 0;  // pages below are present
    std::uintptr_t to = 0;
};

class Warmer {
  public:
    std::uintptr_t Request(std::uintptr_t base, std::uintptr_t from, std::uintptr_t to) {
        std::lock_guard lock(mutex_);
        if (unsupported_ || base == 0) return 0;
        Job* job = Find(base);
        if (job == nullptr) {
            job = Find(0);
            if (job == nullptr) return 0;
            *job = {base, from, to};
        } else {
            if (from > job->from) job->from = from;
            if (to > job->to) job->to = to;
        }
        const std::uintptr_t known = job->from;
        requests_.fetch_add(1, std::memory_order_release);
        if (job->from < job->to) {
            if (!running_)
                Start();
            else if (sleeping_)
                wake_.notify_one();
        }
        return unsupported_ ? 0 : known;
    }

    void Stop(std::uintptr_t base) {
        std::unique_lock lock(mutex_);
        if (Job* job = Find(base)) *job = {};
        settled_.wait(lock, [&] { return busy_ != base; });
    }

  private:
    Job* Find(std::uintptr_t base) {
        for (Job& job : jobs_)
            if (job.base == base) return &job;
        return nullptr;
    }
    // The jobs in turn, so that every growing buffer stays ahead of its writer.
    Job* Next() {
        for (int i = 0; i < kJobs; ++i) {
            Job& job = jobs_[(turn_ + i) % kJobs];
            if (job.base != 0 && job.from < job.to) {
                turn_ = (turn_ + i + 1) % kJobs;
                return &job;
            }
        }
        return nullptr;
    }

    void Start() {
        // Without a thread the writers fault their pages in themselves.
        running_ = StartDetachedHelperThread([this] { Run(); });
        if (!running_) unsupported_ = true;
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            Job* job = Next();
            if (job == nullptr && WatchForRequest(lock)) continue;
            if (job == nullptr) {
                sleeping_ = true;
                const bool asked = wake_.wait_for(lock, kIdleEnd, [&] { return HasWork(); });
                sleeping_ = false;
                if (!asked) {
                    running_ = false;
                    return;
                }
                continue;
            }
            const std::uintptr_t base = job->base, from = job->from;
            const std::uintptr_t to = job->to - from > kChunk ? from + kChunk : job->to;
            busy_ = base;
            lock.unlock();
            const bool done =
                madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
            const int error = errno;
            lock.lock();
            busy_ = 0;
            if (!done && error == EINVAL) unsupported_ = true;
            // The job may have been dropped or moved on by its writer meanwhile.
            if (Job* same = Find(base); same != nullptr && same->from == from)
                same->from = done ? to : same->to;
            settled_.notify_all();
        }
    }
    // Unlocked while watching, so that the writer is never kept waiting for the lock.
    bool WatchForRequest(std::unique_lock<std::mutex>& lock) {
        const unsigned seen = requests_.load(std::memory_order_acquire);
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kWatch;
        bool asked = false;
        while (!asked && std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 64 && !asked; ++i) {
#ifdef __x86_64__
                __builtin_ia32_pause();
#endif
                asked = requests_.load(std::memory_order_acquire) != seen;
            }
        }
        lock.lock();
        return asked;
    }
    bool HasWork() {
        for (const Job& job : jobs_)
            if (job.base != 0 && job.from < job.to) return true;
        return false;
    }

    std::mutex mutex_;
    std::condition_variable wake_;     // the thread waits here for work
    std::condition_variable settled_;  // Stop waits here for the thread to leave a buffer
    Job jobs_[kJobs];
    int turn_ = 0;
    std::atomic<unsigned> requests_{0};  // counts requests, for the thread's watch
    std::uintptr_t busy_ = 0;            // the allocation being warmed outside the lock
    bool running_ = false;
    bool sleeping_ = false;
    bool unsupported_ = false;
};

// Never destroyed: the thread may still wait on it while the program ends.
Warmer& TheWarmer() {
    static Warmer* const warmer = new Warmer;
    return *warmer;
}

}  // namespace

std::uintptr_t WarmPagesAhead(std::uintptr_t base, std::uintptr_t from, std::uintptr_t to) {
    return TheWarmer().Request(base, from, to);
}

void StopWarmingPages(std::uintptr_t base) {
    TheWarmer().Stop(base);
}

}  // namespace tk::detail
