// SPDX-License-Identifier: GPL-3.0-or-later
// Start and end of the toolkit.
#pragma once

namespace tk {

// Starts the toolkit and the desktop services, and takes the program's part in the desktop's
// session: the session manager's "die" and its going away become a close request (kEventClose), and
// the program is never restored by a session. Returns false when there is no display, and when
// a session manager restarts the program from a saved session.
bool Init(int& argc, char** argv);

// From now on SIGTERM, SIGHUP and SIGINT post a close request (kEventClose) instead of ending
// the process; a signal that was ignored when the program started stays ignored.
void CloseOnEndSignals();

// Ends the process with the given code after the toolkit has been torn down. Does not return.
[[noreturn]] void EndProcess(int code);

}  // namespace tk
