// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that ask a program to end become close requests in the layer's queue, delivered
// on the program's thread; a signal ignored before stays ignored.
#include <gtest/gtest.h>

#include <csignal>

#include "qt_test_app.h"
#include "tk/application.h"
#include "tk/events.h"

namespace {

TEST(EndSignals, EachBecomesOneCloseRequestAndAnIgnoredOneStaysIgnored) {
    testapp::EnsureApplication();
    signal(SIGHUP, SIG_IGN);
    tk::CloseOnEndSignals();
    for (const int end : {SIGTERM, SIGINT, SIGTERM}) {
        raise(end);
        EXPECT_EQ(testapp::CountEvents(testapp::TakeEvents(), tk::kEventClose), 1) << end;
    }
    raise(SIGHUP);
    EXPECT_EQ(testapp::CountEvents(testapp::TakeEvents(), tk::kEventClose), 0);
    // Two signals before the program looks: one request is enough.
    raise(SIGTERM);
    raise(SIGINT);
    EXPECT_EQ(testapp::CountEvents(testapp::TakeEvents(), tk::kEventClose), 1);
}

}  // namespace
