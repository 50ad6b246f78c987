// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/list_registry.h"

#include <vector>

#include "core/detail.h"
#include "list/list_view.h"

namespace tk::detail {

namespace {

// Indexed by id: a lookup per added row must cost next to nothing.
constexpr int kMaxListId = 1 << 16;
std::vector<ListView*> lists;

}  // namespace

// Ids in between get null slots: id 5 in an empty table makes six. A second list under the same id
// replaces the first.
void RememberList(int id, ListView* view) {
    if (id < 0 || id >= kMaxListId) return;
    SetBeforeWaitHook(BeforeWait::FlushLists, &FlushAllLists);
    if (static_cast<std::size_t>(id) >= lists.size())
        lists.resize(static_cast<std::size_t>(id) + 1);
    lists[static_cast<std::size_t>(id)] = view;
}

// The comparison matters when an id was reused: destroying the older view must not remove the
// newer one.
void ForgetList(int id, ListView* view) {
    if (id >= 0 && static_cast<std::size_t>(id) < lists.size() &&
        lists[static_cast<std::size_t>(id)] == view)
        lists[static_cast<std::size_t>(id)] = nullptr;
}

ListView* FindList(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= lists.size()) return nullptr;
    return lists[static_cast<std::size_t>(id)];
}

void FlushAllLists() {
    // Slots are null for ids that were never used or whose list is gone.
    for (ListView* view : lists)
        if (view != nullptr) view->Flush();
}

}  // namespace tk::detail
