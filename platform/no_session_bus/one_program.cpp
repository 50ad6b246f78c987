// SPDX-License-Identifier: GPL-3.0-or-later
// tk/one_program.h for a toolkit without its bus module: no lock, as without a session bus.
#include "tk/one_program.h"

namespace tk {

bool ClaimOnlyProgram(int, int, int) {
    return true;
}

}  // namespace tk
