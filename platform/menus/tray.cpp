// SPDX-License-Identifier: GPL-3.0-or-later
#include "tk/tray.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <map>

#include "core/detail.h"
#include "menus/menu_registry.h"
#include "menus/menu_text.h"
#include "menus/status_notifier_host.h"
#include "tk/events.h"
#include "tk/testing.h"

namespace tk {

namespace {

std::map<int, QSystemTrayIcon*>& TrayIcons() {
    static std::map<int, QSystemTrayIcon*> icons;
    return icons;
}

// -1 for the mouse actions that make no tray event.
int32_t TrayEventType(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            return kTrayLeftUp;
        case QSystemTrayIcon::Context:
            return kTrayRightUp;
        case QSystemTrayIcon::DoubleClick:
            return kTrayLeftDoubleClick;
        default:
            return -1;
    }
}

// The X11 tray shows its tooltip as a QToolTip, which would read a text that looks like markup
// as rich text; such a text goes in escaped so it still shows as it stands.
QString PlainTooltip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

}  // namespace

bool AddTrayIcon(int id, int ownerWindowId, int imageId) {
    if (TrayIcons().count(id) || !detail::Window(ownerWindowId)) return false;
    const QIcon picture = detail::PictureIcon(imageId);
    if (picture.isNull() || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
    auto* icon = new QSystemTrayIcon(picture);
    QObject::connect(
        icon, &QSystemTrayIcon::activated,
        [id, ownerWindowId](QSystemTrayIcon::ActivationReason reason) {
            const int32_t type = TrayEventType(reason);
            if (type < 0) return;
            detail::PostEvent(
                {.code = kEventTray, .window = ownerWindowId, .item = id, .type = type});
        });
    icon->show();
    TrayIcons()[id] = icon;
    return true;
}

void SetTrayTooltip(int id, std::string_view text) {
    auto it = TrayIcons().find(id);
    if (it == TrayIcons().end()) return;
    const std::string_view shown = menus::FirstCharacters(text, menus::kTooltipCharacters);
    it->second->setToolTip(PlainTooltip(detail::FromUtf8(shown)));
}

void SetTrayMenu(int id, int menuId) {
    auto it = TrayIcons().find(id);
    const menus::MenuEntry* entry = menus::FindMenu(menuId);
    if (it == TrayIcons().end() || !entry || !entry->popup) return;
    // The XEmbed tray would open a menu given to it at the press by itself, beside the
    // program's own popup; only a host that draws item menus gets it.
    if (!menus::StatusNotifierHostPresent()) return;
    QMenu* menu = entry->popup;
    it->second->setContextMenu(menu);
    // Published menus get a platform menu of the bus's kind; without one the icon went to the
    // XEmbed tray after all.
    if (!menu->platformMenu()) it->second->setContextMenu(nullptr);
}

void RemoveAllTrayIcons() {
    for (auto& [id, icon] : TrayIcons()) {
        icon->hide();
        delete icon;
    }
    TrayIcons().clear();
}

namespace testing {

QSystemTrayIcon* TrayIcon(int id) {
    auto it = TrayIcons().find(id);
    return it == TrayIcons().end() ? nullptr : it->second;
}

}  // namespace testing

}  // namespace tk
