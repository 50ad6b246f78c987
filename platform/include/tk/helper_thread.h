// SPDX-License-Identifier: GPL-3.0-or-later
// Threads for work the program can also do without them, such as reading a file ahead: they
// take no signals and have a small stack, and where one cannot be started the caller does the
// work itself. Failing to start one is therefore no fault, unlike a thread the toolkit waits for.
#pragma once
#include <functional>

namespace tk {

namespace detail {
// True on the thread that is starting a helper thread, for the fault trap's thread creation.
inline thread_local bool startingHelperThread = false;
}  // namespace detail

// One thread, waited for when it is joined or destroyed.
class HelperThread {
  public:
    HelperThread() = default;
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;
    ~HelperThread() { Join(); }

    // False (and `work` not run) when no thread could be started.
    bool Start(std::function<void()> work);
    bool Started() const { return started_; }
    void Join();

  private:
    std::function<void()> work_;
    unsigned long handle_ = 0;
    bool started_ = false;
};

// A thread nobody waits for: `work` must use nothing that ends before the program does.
bool StartDetachedHelperThread(std::function<void()> work);

}  // namespace tk
