// SPDX-License-Identifier: GPL-3.0-or-later
#include "tk/helper_thread.h"

#include <pthread.h>

#include <csignal>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace tk {

namespace {

// Start keeps a pthread_t in handle_ and Join passes it back, so a platform with another handle
// type stops the build here.
static_assert(std::is_same_v<pthread_t, unsigned long>);

// The helpers call a read or madvise and little else.
constexpr std::size_t kStackSize = std::size_t{256} << 10;

// Borrows the function inside the HelperThread, which must therefore stay in place until Join
// returns.
void* RunWork(void* work) {
    (*static_cast<std::function<void()>*>(work))();
    return nullptr;
}

void* RunOwnedWork(void* work) {
    // Frees the function and its captures on the helper thread once the work returns.
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(work));
    (*owned)();
    return nullptr;
}

bool StartThread(pthread_t& thread, void* (*routine)(void*), void* work, bool detached) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, kStackSize);
    if (detached) pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // The thread starts with every signal blocked: they stay with the program's own thread.
    sigset_t all, before;
    sigfillset(&all);
    // A new thread inherits its creator's mask, so blocking comes before pthread_create and the
    // old mask returns afterwards, even when creation fails.
    pthread_sigmask(SIG_SETMASK, &all, &before);
    detail::startingHelperThread = true;
    const bool started = pthread_create(&thread, &attributes, routine, work) == 0;
    detail::startingHelperThread = false;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    pthread_attr_destroy(&attributes);
    return started;
}

}  // namespace

bool HelperThread::Start(std::function<void()> work) {
    // Refused until Join, since the earlier thread may still be running work_.
    if (started_) return false;
    work_ = std::move(work);
    pthread_t thread;
    started_ = StartThread(thread, RunWork, &work_, false);
    if (started_) handle_ = thread;
    return started_;
}

void HelperThread::Join() {
    if (!started_) return;
    pthread_join(handle_, nullptr);
    // Lets Start be used again and makes a second Join do nothing.
    started_ = false;
}

bool StartDetachedHelperThread(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    pthread_t thread;
    // On failure `owned` still frees the work; on success the thread may already have deleted it.
    if (!StartThread(thread, RunOwnedWork, owned.get(), true)) return false;
    // The thread owns it now.
    [[maybe_unused]] std::function<void()>* const handedOver = owned.release();
    return true;
}

}  // namespace tk
