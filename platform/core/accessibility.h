// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's accessible interfaces: roles, names and relations for its own widgets.
#pragma once
#include <QAccessible>
#include <QObject>

namespace tk::detail {

// Once, before the first window: the interfaces of the core's widgets.
void InstallCoreAccessibility();
// A screen reader hears of a changed name or description only through these events, which
// carry the new text.
void NotifyNameChanged(QObject* object);
void NotifyDescriptionChanged(QObject* object);
void NotifyTextChanged(QAccessibleInterface* iface, QAccessible::Event type);

}  // namespace tk::detail
