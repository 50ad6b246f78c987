// SPDX-License-Identifier: GPL-3.0-or-later
#include "suchdienst/window_channel.h"

#include <fcntl.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>

// Brings a text into the window program's search field over the session bus. Show asks the bus
// whether the window's name has an owner; if so the text is sent at once, otherwise it is kept and
// the launcher started, and the signal that the name has an owner sends it. The deadline doubles
// as the state: 0 means that no window is awaited. The signal arrives only while the caller
// processes the bus, and the caller must also call Expire, or a start that failed later on would
// block further starts.
extern char** environ;

namespace {

constexpr const char* kWindowName = "example.tarvisto.Tarvisto";
constexpr const char* kWindowPath = "/example/tarvisto/Tarvisto";
constexpr const char* kWindowInterface = "example.tarvisto.Tarvisto1";
// A started window has this long to take its name: a cold start of the toolkit included.
constexpr uint64_t kStartWait = 30ULL * 1000 * 1000;

}  // namespace

// Setting the wall clock does not move deadlines made from this. 5 s and 250000 ns give 5000250.
uint64_t MonotonicNow() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

WindowChannel::WindowChannel(sd_bus* bus, std::string launcher)
    : bus_(bus), launcher_(std::move(launcher)) {
    // The callback gets this object's address, so the object must stay where it is while the slot
    // lives.
    sd_bus_match_signal(bus_, &watch_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus", "NameOwnerChanged", OnOwnerChanged, this);
}

WindowChannel::~WindowChannel() {
    sd_bus_slot_unref(watch_);
}

void WindowChannel::SendShow(const std::string& text) {
    // No reply is awaited: the window may take its time, and nothing is done with an answer.
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus_, &call, kWindowName, kWindowPath, kWindowInterface,
                                       "Show") < 0)
        return;
    // Marks the call as wanting no reply, so the window need not send one.
    sd_bus_message_set_expect_reply(call, 0);
    if (sd_bus_message_append(call, "s", text.c_str()) >= 0) sd_bus_send(bus_, call, nullptr);
    // Sending takes its own reference to the message; this one is ours to drop on either path.
    sd_bus_message_unref(call);
}

bool WindowChannel::Start() {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t files;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&files);
    // Its own session, away from the bus's standard streams.
    // and with the default for SIGCHLD, which this program ignores to leave no zombies.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The signal set counts only with its flag; without it the launcher would inherit the ignored
    // SIGCHLD.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // The text is not among the arguments, as it follows over the bus.
    char* arguments[] = {const_cast<char*>(launcher_.c_str()), nullptr};
    pid_t pid;
    const int failed =
        posix_spawn(&pid, launcher_.c_str(), &files, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return failed == 0;
}

void WindowChannel::Show(const std::string& text) {
    sd_bus_message* reply = nullptr;
    // Stays 0 when the question fails, which then counts as no window. It is an int because sd-bus
    // writes a "b" into an int.
    int owned = 0;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                           kWindowName) >= 0) {
        if (sd_bus_message_read(reply, "b", &owned) < 0) owned = 0;
        sd_bus_message_unref(reply);
    }
    if (owned) {
        SendShow(text);
        return;
    }
    // A start under way shows the newest text.
    pendingText_ = text;
    // A second Show during the wait replaces the text but neither starts another launcher nor
    // extends the deadline.
    if (waitingUntil_ != 0) return;
    if (!Start()) {
        pendingText_.clear();
        return;
    }
    // Setting this after the start misses no signal, since signals are handed out only when the
    // bus is next processed.
    waitingUntil_ = MonotonicNow() + kStartWait;
}

// After this a late window gets no text, and the next Show may start the launcher again.
void WindowChannel::Expire(uint64_t now) {
    if (waitingUntil_ != 0 && now >= waitingUntil_) {
        waitingUntil_ = 0;
        pendingText_.clear();
    }
}

int WindowChannel::OnOwnerChanged(sd_bus_message* message, void* self, sd_bus_error*) {
    auto* channel = static_cast<WindowChannel*>(self);
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0) return 0;
    // The signal comes for every name on the bus; an empty new owner means that the name was given
    // up.
    if (channel->waitingUntil_ == 0 || std::strcmp(name, kWindowName) != 0 || after[0] == '\0')
        return 0;
    channel->waitingUntil_ = 0;
    channel->SendShow(channel->pendingText_);
    channel->pendingText_.clear();
    return 0;
}

std::string LauncherBesideSelf(const std::string& relative) {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so the path is built from the returned length.
    const ssize_t size = readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0) return "";
    std::string path(self, static_cast<std::size_t>(size));
    // The slash is kept: "/usr/bin/x" and "../lib/y" give "/usr/bin/../lib/y".
    return path.substr(0, path.rfind('/') + 1) + relative;
}
