// SPDX-License-Identifier: GPL-3.0-or-later
// Showing the window program with a text in its search field: through its one-program channel
// when it runs, else started through the launcher, the text following once its name appears.
#pragma once
#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

class WindowChannel {
  public:
    // `launcher`: the program that starts the window.
    WindowChannel(sd_bus* bus, std::string launcher);
    ~WindowChannel();
    WindowChannel(const WindowChannel&) = delete;
    WindowChannel& operator=(const WindowChannel&) = delete;

    // Shows the window with `text` (UTF-8) in its search field; does not wait for it.
    void Show(const std::string& text);
    // Microseconds on the monotonic clock until a started window is given up, or 0 when none
    // is awaited.
    uint64_t WaitingUntil() const { return waitingUntil_; }
    // Gives up a window that did not appear in time.
    void Expire(uint64_t now);

  private:
    static int OnOwnerChanged(sd_bus_message* message, void* self, sd_bus_error* error);
    void SendShow(const std::string& text);
    bool Start();

    sd_bus* bus_;
    std::string launcher_;
    sd_bus_slot* watch_ = nullptr;
    std::string pendingText_;
    uint64_t waitingUntil_ = 0;
};

// Microseconds on the monotonic clock.
uint64_t MonotonicNow();

// The launcher beside this program: `relative` from the folder of /proc/self/exe.
std::string LauncherBesideSelf(const std::string& relative);
