// SPDX-License-Identifier: GPL-3.0-or-later
// tk::ListSetMarkDescription: a marked cell says so, and the cells in view tell a screen reader
// when their mark may have changed. Qt turns a model's dataChanged into no such event.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QHeaderView>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <vector>

#include "core/accessibility.h"
#include "core/detail.h"
#include "list/list_registry.h"
#include "list/list_view.h"
#include "tk/accessibility.h"

namespace tk::detail {

namespace {

struct Watched {
    QPointer<ListView> view;
    int first = INT_MAX;
    int last = -1;
};

std::vector<Watched>& WatchedLists() {
    static std::vector<Watched> lists;
    return lists;
}

// One event per cell in view whose colours changed: Qt keeps an interface for every cell it is
// asked about, so cells out of view are left alone.
void AnnounceInView(ListView& view, int first, int last) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    if (!cells) return;
    const int rows = view.model()->rowCount();
    int top = view.indexAt({0, 0}).row();
    int bottom = view.indexAt({0, view.viewport()->height() - 1}).row();
    if (top < 0) return;
    if (bottom < 0) bottom = rows - 1;
    top = std::max(top, first);
    bottom = std::min(bottom, last);
    for (int row = top; row <= bottom; ++row)
        for (int column = 0; column < view.model()->columnCount(); ++column)
            NotifyTextChanged(cells->cellAt(row, column), QAccessible::DescriptionChanged);
}

// After the lists are flushed, so the rows in view are those the user will see.
void AnnounceChangedMarks() {
    for (Watched& watched : WatchedLists()) {
        const int first = watched.first;
        const int last = watched.last;
        watched.first = INT_MAX;
        watched.last = -1;
        if (watched.view && last >= first && QAccessible::isActive())
            AnnounceInView(*watched.view, first, last);
    }
}

void Watch(ListView* view) {
    auto& lists = WatchedLists();
    if (std::any_of(lists.begin(), lists.end(),
                    [view](const Watched& w) { return w.view == view; }))
        return;
    SetBeforeWaitHook(BeforeWait::AnnounceListMarks, &AnnounceChangedMarks);
    lists.push_back({view});
    QObject::connect(view->model(), &QAbstractItemModel::dataChanged, view,
                     [view](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                         for (Watched& w : WatchedLists())
                             if (w.view == view) {
                                 w.first = std::min(w.first, topLeft.row());
                                 w.last = std::max(w.last, bottomRight.row());
                             }
                     });
}

}  // namespace

}  // namespace tk::detail

namespace tk {

void ListSetMarkDescription(int id, Colour text, Colour background, std::string_view description) {
    detail::ListView* view = detail::FindList(id);
    if (!view) return;
    view->Model().SetMark({text, background, detail::FromUtf8(description)});
    detail::Watch(view);
}

}  // namespace tk
