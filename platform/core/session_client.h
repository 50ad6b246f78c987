// SPDX-License-Identifier: GPL-3.0-or-later
// The program's part in the desktop's session management (XSMP). The layer speaks to the
// session manager itself rather than through the toolkit: the program is never restored by a
// session (it keeps no state that a restore could bring back, and a copy restored outside its
// data folder would come up without its catalogue and pictures), and every way the session
// ends the program goes through a close request, so the orderly end runs and the exit code is
// 0: the manager's "die", and the manager's connection breaking (which libICE's default
// handler answers with exit(1)).
#pragma once
#include <QByteArray>

namespace tk::session {

// The session manager's address, taken out of the environment before the toolkit starts, so
// that the toolkit does not join the session itself. Put back with Join.
QByteArray TakeManagerAddress();

// Joins the session at `address` (nothing without one). The environment gets the address back,
// so programs started from here join their sessions as usual.
void Join(const QByteArray& address);

}  // namespace tk::session
