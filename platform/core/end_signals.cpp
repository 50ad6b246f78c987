// SPDX-License-Identifier: GPL-3.0-or-later
// tk/application.h: the signals that ask a program to end (the session logging out, kill,
// Ctrl+C in a terminal) become a close request in the layer's queue. The handler only writes a
// byte into a pipe; the read end, watched by the Qt event loop, posts the request on the
// program's thread.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "core/detail.h"
#include "tk/application.h"
#include "tk/events.h"

namespace tk {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

int requestPipe[2] = {-1, -1};

void OnEndSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // The pipe does not block: when it is full, a request is waiting already.
    [[maybe_unused]] const ssize_t written = write(requestPipe[1], &byte, 1);
    errno = savedErrno;
}

void PostCloseRequest() {
    char bytes[64];
    while (read(requestPipe[0], bytes, sizeof bytes) > 0) {
    }
    detail::PostEvent({.code = kEventClose});
}

}  // namespace

void CloseOnEndSignals() {
    if (!QCoreApplication::instance() || requestPipe[0] >= 0) return;
    if (pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier =
        new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { PostCloseRequest(); });
    for (const int signal : kEndSignals) {
        struct sigaction previous = {};
        sigaction(signal, nullptr, &previous);
        // A signal ignored by whoever started the program (nohup, a background job) stays so.
        if (previous.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = OnEndSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace tk
