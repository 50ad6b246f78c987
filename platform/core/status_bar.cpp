// SPDX-License-Identifier: GPL-3.0-or-later
// tk/status_bar.h.
#include "tk/status_bar.h"

#include <QPointer>
#include <map>

#include "core/detail.h"
#include "core/status_bar_widget.h"
#include "core/top_window.h"
#include "tk/pictures.h"

namespace tk {

namespace {

// Keeps status bars by id and passes new fields, texts and icons on to their widgets. The table
// holds QPointers, which turn null when the widget is deleted, so Find gives null both for an
// unknown id and for a bar that is gone, and changes to such a bar do nothing.
std::map<int, QPointer<detail::StatusBarWidget>>& Bars() {
    static std::map<int, QPointer<detail::StatusBarWidget>> bars;
    return bars;
}

detail::StatusBarWidget* Find(int id) {
    const auto it = Bars().find(id);
    return it == Bars().end() ? nullptr : it->second.data();
}

}  // namespace

namespace detail {

QWidget* StatusBarById(int id) {
    return Find(id);
}

}  // namespace detail

bool CreateStatusBar(int id, int windowId) {
    QWidget* window = detail::Window(windowId);
    if (!window) return false;
    // Replaces a bar made earlier under this id, whichever window it was in. The window is looked
    // up first, so an unknown window leaves that bar alone.
    delete Find(id);
    auto* bar = new detail::StatusBarWidget(window);
    Bars()[id] = bar;
    detail::SetWindowStatusBar(windowId, bar);
    return true;
}

void StatusBarAddField(int id, int width) {
    if (auto* bar = Find(id)) {
        bar->addField(width);
        bar->updateGeometry();
    }
}

void StatusBarSetText(int id, int field, std::string_view text) {
    const auto* bar = Find(id);
    if (auto* f = bar ? bar->field(field) : nullptr) f->setText(detail::FromUtf8(text));
}

void StatusBarSetIcon(int id, int field, int imageId) {
    // An image that is not loaded leaves the field's present icon in place.
    if (!HasPicture(imageId)) return;
    const auto* bar = Find(id);
    if (auto* f = bar ? bar->field(field) : nullptr) f->setIcon(detail::PictureIcon(imageId));
}

}  // namespace tk
