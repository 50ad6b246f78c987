// SPDX-License-Identifier: GPL-3.0-or-later
#include "tk/menus.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QPointer>

#include "core/detail.h"
#include "menus/menu_item_accessible.h"
#include "menus/menu_registry.h"
#include "menus/menu_text.h"
#include "tk/events.h"
#include "tk/guard.h"
#include "tk/testing.h"

namespace tk {

namespace {

QString MenuText(std::string_view text) {
    return detail::FromUtf8(menus::EscapeAccessKeys(text));
}

}  // namespace

bool CreateMenuBar(int menuId, int windowId) {
    if (menus::FindMenu(menuId) || !detail::Window(windowId)) return false;
    menus::InstallMenuItemAccessibility();
    auto* bar = new QMenuBar;
    // A global menu would leave the window without its bar and change its layout height.
    bar->setNativeMenuBar(false);
    detail::AttachMenuBar(windowId, bar);
    menus::MenuEntry& entry = menus::AddMenu(menuId);
    entry.bar = bar;
    entry.windowId = windowId;
    return true;
}

bool CreatePopupMenu(int menuId) {
    if (menus::FindMenu(menuId)) return false;
    menus::InstallMenuItemAccessibility();
    auto* popup = new QMenu;
    menus::MenuEntry& entry = menus::AddMenu(menuId);
    entry.popup = popup;
    entry.current = popup;
    return true;
}

void MenuAddTitle(int menuId, std::string_view title) {
    menus::MenuEntry* entry = menus::FindMenu(menuId);
    if (!entry) return;
    entry->current =
        entry->bar ? entry->bar->addMenu(MenuText(title)) : entry->popup->addMenu(MenuText(title));
}

void MenuAddItem(int menuId, int commandId, std::string_view text) {
    menus::MenuEntry* entry = menus::FindMenu(menuId);
    if (!entry) return;
    // Qt draws what follows the TAB right-aligned in the shortcut column; no QAction shortcut
    // is set from it, the keys come from BindShortcut alone.
    const QString label = MenuText(text);
    QAction* item =
        entry->current ? entry->current->addAction(label) : entry->bar->addAction(label);
    item->setData(commandId);
    item->setIconVisibleInMenu(true);
    const int windowId = entry->windowId;
    QObject::connect(item, &QAction::triggered, [windowId, commandId] {
        detail::PostEvent({.code = kEventMenu, .window = windowId, .item = commandId});
    });
}

void MenuSetItemPicture(int menuId, int commandId, int imageId) {
    if (QAction* item = menus::FindItem(menuId, commandId))
        item->setIcon(detail::PictureIcon(imageId));
}

void MenuDisableItem(int menuId, int commandId) {
    if (QAction* item = menus::FindItem(menuId, commandId)) item->setEnabled(false);
}

void ShowPopupMenuAtPointer(int menuId) {
    menus::MenuEntry* entry = menus::FindMenu(menuId);
    if (!entry || !entry->popup || entry->popup->actions().isEmpty()) return;
    // No nested exec(): a fault guard could abandon it and leave Qt's event loop dangling.
    QPointer<QMenu> popup = entry->popup;
    popup->popup(QCursor::pos() - QPoint(1, 1));
    while (popup && popup->isVisible())
        Guarded([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
}

namespace testing {

QMenuBar* MenuBar(int windowId) {
    return menus::MenuBarOf(windowId);
}

QMenu* Menu(int menuId) {
    menus::MenuEntry* entry = menus::FindMenu(menuId);
    return entry ? entry->popup.data() : nullptr;
}

}  // namespace testing

}  // namespace tk
