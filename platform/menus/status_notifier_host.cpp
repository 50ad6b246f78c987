// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/status_notifier_host.h"

#ifdef TK_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace tk::menus {

// Asks the watcher on the session bus whether a tray host is registered, and answers false when
// the bus, the watcher or a proper reply is lacking. SetTrayMenu attaches a menu only if this is
// true.
bool StatusNotifierHostPresent() {
#ifdef TK_HAVE_DBUS
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // Bounded: a watcher that hangs must not hold up the start.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // The property value arrives inside a D-Bus variant, so it is unwrapped twice before it is
    // read as a boolean.
    return reply.arguments().front().value<QDBusVariant>().variant().toBool();
#else
    return false;
#endif
}

}  // namespace tk::menus
