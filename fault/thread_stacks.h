// SPDX-License-Identifier: GPL-3.0-or-later
// Every thread gets a signal stack of its own, so that the trap also catches a thread that
// used up its stack: the program's thread at arming, every other thread as it starts
// (pthread_create is wrapped for that). A thread that cannot be created leaves the toolkit
// waiting for it for ever: once the trap is armed, that ends the program as a fault would.
#pragma once

void GiveThisThreadASignalStack();
