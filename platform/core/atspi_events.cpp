// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/atspi_events.h"

#ifdef TK_HAVE_ATSPI
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>
#endif

namespace tk::detail {

// Sends a name or description change, with the new text, as a D-Bus signal on the accessibility
// bus. Builds without TK_HAVE_ATSPI answer false at once.
bool SendAtSpiTextChange(QAccessibleInterface* iface, QAccessible::Event type,
                         const QString& text) {
#ifdef TK_HAVE_ATSPI
    if (!iface || !iface->isValid() || !QAccessible::isActive()) return false;
    // The name Qt's bridge gives its connection to the accessibility bus, and its object paths.
    const QDBusConnection bus(QStringLiteral("a11y"));
    // Constructing a QDBusConnection from a name only looks up a connection opened elsewhere; if
    // there is none, it counts as not connected.
    if (!bus.isConnected()) return false;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") +
                         QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    const QString property = type == QAccessible::NameChanged
                                 ? QStringLiteral("accessible-name")
                                 : QStringLiteral("accessible-description");
    // The text is wrapped in a QDBusVariant so that it travels as a D-Bus variant and not as a
    // plain string.
    signal << property << 0 << 0 << QVariant::fromValue(QDBusVariant(text)) << QVariantMap();
    return bus.send(signal);
#else
    Q_UNUSED(iface);
    Q_UNUSED(type);
    Q_UNUSED(text);
    return false;
#endif
}

}  // namespace tk::detail
