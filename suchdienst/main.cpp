// SPDX-License-Identifier: GPL-3.0-or-later
// tarvisto-suchdienst: the catalogue in the desktops' search boxes (GNOME Shell, KRunner), started
// by the session bus on the first request and ended after a quiet minute.
#include <systemd/sd-bus.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "suchdienst/bus_methods.h"
#include "suchdienst/window_channel.h"

namespace {

constexpr double kDefaultIdleSeconds = 60;

// TARVISTO_LEERLAUF: the quiet seconds before the end (tests make it short).
uint64_t IdleMicroseconds() {
    double seconds = kDefaultIdleSeconds;
    if (const char* text = std::getenv("TARVISTO_LEERLAUF")) {
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        if (end != text && *end == '\0' && value > 0 && value <= 86400) seconds = value;
    }
    return static_cast<uint64_t>(seconds * 1e6);
}

}  // namespace

int main() {
    // Started windows are not waited for.
    std::signal(SIGCHLD, SIG_IGN);
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        std::fprintf(stderr, "tarvisto-suchdienst: keine Verbindung zum Sitzungsbus\n");
        return 1;
    }
    ServiceState state;
    WindowChannel window(bus, LauncherBesideSelf(TARVISTO_LAUNCHER_FROM_SERVICE));
    state.window = &window;
    if (AddSearchObjects(bus, state) < 0 || sd_bus_request_name(bus, kServiceName, 0) < 0) {
        std::fprintf(stderr, "tarvisto-suchdienst: der Name %s ist nicht zu haben\n", kServiceName);
        sd_bus_flush_close_unref(bus);
        return 1;
    }
    state.store.Refresh();

    const uint64_t idle = IdleMicroseconds();
    uint64_t quietUntil = MonotonicNow() + idle;
    for (;;) {
        const int processed = sd_bus_process(bus, nullptr);
        if (processed < 0) break;
        const uint64_t now = MonotonicNow();
        if (state.requested) {
            state.requested = false;
            quietUntil = now + idle;
        }
        window.Expire(now);
        if (processed > 0) continue;
        uint64_t until = quietUntil;
        if (window.WaitingUntil() != 0 && window.WaitingUntil() > until)
            until = window.WaitingUntil();
        if (now >= until) break;
        if (sd_bus_wait(bus, until - now) < 0) break;
    }
    // Once the name is gone the bus starts a new service for the next request; what arrived
    // meanwhile is still answered.
    sd_bus_release_name(bus, kServiceName);
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
