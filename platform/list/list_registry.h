// SPDX-License-Identifier: GPL-3.0-or-later
// The lists by control id.
#pragma once

namespace tk::detail {

class ListView;

void RememberList(int id, ListView* view);
// Forgets the list only while `view` is still the one under `id`.
void ForgetList(int id, ListView* view);
ListView* FindList(int id);
// Hands every list's deferred work to Qt.
void FlushAllLists();

}  // namespace tk::detail
