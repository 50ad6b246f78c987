// SPDX-License-Identifier: GPL-3.0-or-later
// The lists by control id.
#pragma once
#include <cstddef>
#include <vector>

namespace tk::detail {

class ListView;

// Indexed by id: a lookup per added row must cost next to nothing, so it is inline.
inline std::vector<ListView*> lists;

void RememberList(int id, ListView* view);
// Forgets the list only while `view` is still the one under `id`.
void ForgetList(int id, ListView* view);
inline ListView* FindList(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= lists.size()) return nullptr;
    return lists[static_cast<std::size_t>(id)];
}
// Hands every list's deferred work to Qt.
void FlushAllLists();

}  // namespace tk::detail
