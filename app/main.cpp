// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/event_loop.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    StartUp(argc, argv);
    RunEventLoop();
}
